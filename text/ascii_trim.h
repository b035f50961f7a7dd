// Trimming ASCII white space from the ends of a text. Safe on GBK: white space bytes are below
// 0x40 and never the second byte of a two-byte character.
#ifndef QUNGUAN_TEXT_ASCII_TRIM_H_
#define QUNGUAN_TEXT_ASCII_TRIM_H_

#include <string_view>

namespace qunguan {

// Without the spaces, tabs, CR, LF, VT and FF at both ends.  trim_ascii_space(" 1\r\n") == "1".
inline std::string_view trim_ascii_space(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Without the spaces and tabs at both ends.  trim_spaces_and_tabs("\t1 ") == "1".
inline std::string_view trim_spaces_and_tabs(std::string_view text) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_ASCII_TRIM_H_
