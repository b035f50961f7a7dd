/*
 * Shortens a GBK text to a byte limit at a character start and ends it with the ellipsis.
 */
#include "text/shown_text.h"

#include "text/gbk_text.h"

namespace qunguan {

std::string shown_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  const std::size_t room = limit - kEllipsis.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t next = pos + (is_lead_byte(text[pos]) ? 2 : 1);
    // A lead byte counts two bytes. For "代练代练" at limit 6 the room is 4, so two characters are
    // kept.
    if (next > room) break;
    end = pos = next;
  }
  std::string shown(text.substr(0, end));
  shown += kEllipsis;
  return shown;
}

}  // namespace qunguan
