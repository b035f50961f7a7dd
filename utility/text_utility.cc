#include "utility/text_utility.h"

#include <cstdio>

#include "text/primitives.h"

namespace qunguan {

GbkText text_between(std::string_view source, std::string_view left, std::string_view right) {
  // The positions are plain arithmetic on txt_find's results; -1 for "not found" is not tested
  // for, which is what gives the documented results for absent markers.
  const long long n = txt_len(left);
  const long long p = txt_find(source, left, 1, true);
  const long long start = p + n;
  const long long q = txt_find(source, right, static_cast<int>(start), true);
  const long long count = q - start;
  if (start < 1 || count <= 0) return GbkText();
  return txt_slice(source, static_cast<int>(start), static_cast<int>(count));
}

GbkText strip_blanks(std::string_view text) {
  const GbkText no_spaces = txt_replace(text, " ", "", 1, -1, true);
  const GbkText no_line_breaks = txt_replace(no_spaces, "\r\n", "", 1, -1, true);
  return txt_replace(no_line_breaks, "\\r", "", 1, -1, true);
}

GbkText current_date_text(LocalDate date) {
  char written[64];
  std::snprintf(written, sizeof written, "%d年%d月%d日", date.year, date.month, date.day);
  const GbkText year_done = txt_replace(written, "年", "/", 1, -1, true);
  const GbkText month_done = txt_replace(year_done, "月", "/", 1, -1, true);
  return txt_replace(month_done, "日", "", 1, -1, true);
}

GbkText current_date_text() { return current_date_text(local_date_now()); }

}  // namespace qunguan
