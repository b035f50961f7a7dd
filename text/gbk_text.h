// GbkText and TextArray: the two value types that every operation of the module works on.
#ifndef QUNGUAN_TEXT_GBK_TEXT_H_
#define QUNGUAN_TEXT_GBK_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/text_allocator.h"

namespace qunguan {

// A text in code page 936: a byte string with no NUL byte inside. Lengths are byte counts,
// positions are 1-based byte positions; a two-byte character counts as two. c_str() gives the
// NUL-terminated form that crosses the module's interfaces. A null pointer from outside is the
// empty text (see text_from_host).
using GbkText = std::basic_string<char, std::char_traits<char>, TextAllocator<char>>;

// The members that txt_split produces, in order. The primitives document positions as 1-based;
// the array itself is indexed from 0 as any vector: member i is array[i - 1].
using TextArray = std::vector<GbkText, TextAllocator<GbkText>>;

// GbkText compares with a std::string by bytes, as with another GbkText (found by argument-
// dependent lookup through the allocator's namespace).
inline bool operator==(const GbkText& a, const std::string& b) {
  return std::string_view(a) == std::string_view(b);
}
inline bool operator==(const std::string& a, const GbkText& b) { return b == a; }
inline bool operator!=(const GbkText& a, const std::string& b) { return !(a == b); }
inline bool operator!=(const std::string& a, const GbkText& b) { return !(b == a); }

// A new text holding the bytes of `bytes` (which may hold anything but NUL).
inline GbkText make_text(std::string_view bytes) { return GbkText(bytes.data(), bytes.size()); }

// A copy of a NUL-terminated text handed in by the host; a null pointer is the empty text.
inline GbkText text_from_host(const char* text) {
  return text == nullptr ? GbkText() : GbkText(text);
}

// True for a byte that starts a two-byte character of code page 936: 0x81 to 0xFE. The bytes
// 0x80 (the euro sign) and 0xFF are one-byte characters, as are all bytes below 0x80. This is
// the one definition of a character start: every scanner of the module steps through text with
// it, so that all of them agree on where characters begin.
inline bool is_lead_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

// True when the text's last character, walking from its first byte, is a first byte with no
// second byte after it. Anything appended to such a text would join that character.
//   ends_in_lone_lead_byte("x\xB0") == true; ends_in_lone_lead_byte("\xB0\xA1") == false.
inline bool ends_in_lone_lead_byte(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (is_lead_byte(text[pos]) && pos + 1 == text.size()) return true;
    pos += is_lead_byte(text[pos]) ? 2 : 1;
  }
  return false;
}

// True when every character of the text is one of code page 936: a byte below 0x80, the euro
// sign 0x80, or a first byte 0x81 to 0xFE followed by a second byte 0x40 to 0xFE other than 0x7F.
// A text that is not cannot be shown as it was meant, and hides from every comparison.
//   is_valid_gbk("a\xB0\xA1") == true; is_valid_gbk("a\x81 b") == false;
//   is_valid_gbk("\xFF\xFF") == false.
inline bool is_valid_gbk(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == 0xFF) return false;
    if (!is_lead_byte(text[pos])) {
      ++pos;
      continue;
    }
    if (pos + 1 == text.size()) return false;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < 0x40 || second == 0x7F || second == 0xFF) return false;
    pos += 2;
  }
  return true;
}

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_GBK_TEXT_H_
