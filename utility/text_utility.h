// The text operations offered to the host: the text between two markers, the removal of spaces
// and line breaks, and today's date. Each returns a new text and keeps nothing between calls.
#ifndef QUNGUAN_UTILITY_TEXT_UTILITY_H_
#define QUNGUAN_UTILITY_TEXT_UTILITY_H_

#include <string_view>

#include "text/gbk_text.h"
#include "utility/local_date.h"

namespace qunguan {

// The bytes between the first occurrence of `left` and the next occurrence of `right` after it,
// ASCII letters matching without regard to case. Missing markers give the empty text, with one
// quirk hosts may rely on: when a left marker of n >= 2 bytes is absent, the result is the bytes
// from position n - 1 up to the first right marker at or after it.
//   text_between("清空警告#10001#", "清空警告#", "#") == "10001"
//   text_between("abcdefgh", "xyz", "fg") == "bcde"
GbkText text_between(std::string_view source, std::string_view left, std::string_view right);

// The text without spaces, then without CR LF pairs, then without the two characters "\r"
// (backslash, r). Each removal is one pass, so a pair that only forms through a later removal
// stays:  strip_blanks("\r\r\n\n") == "\r\n"; strip_blanks("C:\\root") == "C:oot".
GbkText strip_blanks(std::string_view text);

// The date as year/month/day without leading zeros: {2014, 3, 16} gives "2014/3/16".
GbkText current_date_text(LocalDate date);
// Today's date in the machine's local time zone.
GbkText current_date_text();

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_TEXT_UTILITY_H_
