#include "policy/repeat_text.h"

#include "text/ascii_trim.h"
#include "text/gbk_fold.h"

namespace qunguan {

std::string repeat_form(std::string_view text, bool loose) {
  std::string form;
  form.reserve(text.size());
  std::uint16_t last = 0;
  bool any = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const GbkCharacter character = character_at(text, pos);
    pos += character.size;
    const std::uint16_t folded = fold_gbk_character(character.code);
    if (is_filler_character(folded)) continue;
    if (loose && any && folded == last) continue;
    // Two bytes for every character, so that no two sequences of codes give one form.
    form.push_back(static_cast<char>(folded >> 8));
    form.push_back(static_cast<char>(folded & 0xFF));
    last = folded;
    any = true;
  }
  if (!any) {
    // Fillers only: the text itself, behind a byte that begins no folded form (those begin with
    // 0 or a lead byte).
    form = "\x01";
    form += trim_ascii_space(text);
  }
  return form;
}

}  // namespace qunguan
