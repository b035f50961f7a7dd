// The standard form of a GBK character, and the characters that may stand between the
// characters of a keyword, for the loose keyword match. This is the one place the rule's
// character classes are written down:
//
// - A character is one byte below 0x80 (or 0x80, 0xFF, or a last lead byte with nothing after
//   it), or a lead byte 0x81-0xFE with the byte after it. Its code is the byte, or
//   lead << 8 | trail.
// - Folding maps a character to one character: ASCII letters to lower case; every other
//   character through the generated table text/gbk_fold_table.inc, which
//   scripts/make_fold_table.py writes from Unicode's compatibility forms (NFKC: full-width ASCII
//   and the ideographic space to ASCII, ①-⑨ ⑴-⒆ ⒈-⒆ ⅰ-ⅸ Ⅰ Ⅴ Ⅹ ㈠-㈩ to one digit, letter or
//   ideograph) and OpenCC's traditional-to-simplified characters (練 to 练). Only pairs whose two
//   sides are GBK characters are kept; "⑩" (two digits) and "Ⅻ" (three letters) stay as they are.
//   Folding twice gives what folding once gives.
// - A filler is a character whose folded form is an ASCII blank, control, punctuation mark or
//   symbol, or a symbol or punctuation mark of GBK rows A1-A9 (full-width punctuation, brackets,
//   arrows, box drawing, circles, stars): the generated list kFillers.
#ifndef QUNGUAN_TEXT_GBK_FOLD_H_
#define QUNGUAN_TEXT_GBK_FOLD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

struct GbkCharacter {
  std::uint16_t code;  // the byte, or lead << 8 | trail
  std::uint8_t size;   // 1 or 2 bytes
};

// The character that begins at byte `pos` of `text`. REQUIRES: pos < text.size().
//   character_at("a\xB4\xFA", 1) == {0xB4FA, 2}; character_at("\xB4", 0) == {0xB4, 1}.
inline GbkCharacter character_at(std::string_view text, std::size_t pos) {
  const auto first = static_cast<unsigned char>(text[pos]);
  if (is_lead_byte(text[pos]) && pos + 1 < text.size()) {
    return {static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(text[pos + 1])), 2};
  }
  return {first, 1};
}

// One bit per code: the codes the table folds to another character, and the fillers. Read by
// the two functions below, which run once per character of every message and so are inline.
using GbkCodeSet = std::array<std::uint64_t, 65536 / 64>;
extern const GbkCodeSet kFoldedGbkCodes;
extern const GbkCodeSet kFillerGbkCodes;
inline bool holds_code(const GbkCodeSet& set, std::uint16_t code) {
  return (set[code >> 6] >> (code & 63) & 1) != 0;
}
// The folded form of a code of kFoldedGbkCodes, from the table.
std::uint16_t fold_through_table(std::uint16_t code);

// The folded form of the character with code `code`.
//   fold_gbk_character(0xA3D1 /* Ｑ */) == 'q'; fold_gbk_character('Q') == 'q';
//   fold_gbk_character(0xBE9A /* 練 */) == 0xC1B7 /* 练 */; fold_gbk_character(0xA1A3) == 0xA1A3.
inline std::uint16_t fold_gbk_character(std::uint16_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? static_cast<std::uint16_t>(code + 32) : code;
  return holds_code(kFoldedGbkCodes, code) ? fold_through_table(code) : code;
}

// True when the character with folded form `folded` is a filler.
//   is_filler_character(' ') and is_filler_character(0xA1A2 /* 、 */) are true;
//   is_filler_character('a') and is_filler_character(0xB4FA /* 代 */) are false.
inline bool is_filler_character(std::uint16_t folded) {
  return holds_code(kFillerGbkCodes, folded);
}

// True for the codes of ASCII letters and digits.
inline bool is_ascii_alnum_code(std::uint16_t code) {
  return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
         (code >= 'A' && code <= 'Z');
}

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_GBK_FOLD_H_
