// The ten text primitives from which every operation is built. All take their arguments by
// value or view, leave them unchanged and return new values. Positions are 1-based byte
// positions; -1 means "not found".
//
// The scanning primitives (txt_find, txt_replace, txt_split) walk a text character by character
// from the first byte they scan: a byte of 0x81 to 0xFE starts a two-byte character whatever the
// next byte is (is_lead_byte); every other byte, 0x80 and 0xFF included, is a one-byte character.
// A match counts only where it begins at a character start. A last lead byte with no second byte
// is never read past.
//
// The two case flags run in opposite senses: txt_find compares exactly unless ignore_case is
// true; txt_replace folds letters unless match_case is true. Folding makes only A-Z and a-z
// equal, on every byte of the compared stretch (so the trail byte of a GBK character folds too:
// 81 41 matches 81 61).
#ifndef QUNGUAN_TEXT_PRIMITIVES_H_
#define QUNGUAN_TEXT_PRIMITIVES_H_

#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// The texts one after another.  txt_join({"ab", "", "c"}) == "abc".
GbkText txt_join(std::initializer_list<std::string_view> parts);

// The number of bytes.  txt_len("中a") == 3.
int txt_len(std::string_view text);

// Byte-wise unsigned comparison, a prefix sorting first: -1, 0 or 1.
//   txt_compare("ab", "a") == 1; txt_compare("a", "中") == -1.
int txt_compare(std::string_view a, std::string_view b);

// The position of the first occurrence of sub at or after `start` (below 1 means 1), counted
// from the first byte of the text; -1 when there is none or when start - 1 >= len(text).
// An empty sub is found at 1 (not at start) whenever at least one byte is searched.
//   txt_find("abcabc", "c", 4) == 6; txt_find("abc", "", 3) == 1; txt_find("中文", "形") == -1.
int txt_find(std::string_view text, std::string_view sub, int start = 1, bool ignore_case = false);

// The text with occurrences of sub, scanned from `start` without overlap, replaced by `by`.
// count < 0 means all, 0 means none. An empty text or sub gives an unchanged copy.
//   txt_replace("a+b+c", "+", "", 1, 1) == "ab+c"; txt_replace("aaa", "aa", "b", 1, -1, true)
//   == "ba".
GbkText txt_replace(std::string_view text, std::string_view sub, std::string_view by = {},
                    int start = 1, int count = -1, bool match_case = false);

// The members between separators (compared exactly, at character starts). A separator at the
// start or two in a row give an empty member; one at the very end gives none after it. With
// max, scanning stops after max cuts and the rest is dropped; max < 1 gives no members. An
// empty separator gives the whole text as the one member; an empty text gives no members.
//   txt_split("a，，b", "，") == {"a", "", "b"}; txt_split("a,b,c", ",", 2) == {"a", "b"}.
TextArray txt_split(std::string_view text, std::string_view separator = ",",
                    std::optional<int> max = std::nullopt);

// `count` bytes from position `start` (fewer at the end); empty for start < 1, start > len or
// count <= 0. Works on bytes: it may cut a two-byte character.  txt_slice("abcdef", 2, 3) == "bcd".
GbkText txt_slice(std::string_view text, int start, int count);

// The leading integer: full-width forms (A3 A1..A3 FE, the ideographic space, A1 AB, A1 EE,
// A1 EF) normalised to ASCII, white space skipped, an optional sign, decimal digits in 32-bit
// arithmetic that wraps. No digits gives 0.  txt_to_int("１２") == 12;
// txt_to_int("2147483648") == -2147483648; txt_to_int("- 3") == 0.
int txt_to_int(std::string_view text);

// The leading integer as txt_to_int reads it, except that a number beyond the range of int
// stands at the end of that range instead of wrapping around.
//   txt_to_int_saturating("2147483648") == 2147483647;
//   txt_to_int_saturating("4294967296") == 2147483647; txt_to_int_saturating("-9999999999") ==
//   -2147483648; txt_to_int_saturating("12") == 12.
int txt_to_int_saturating(std::string_view text);

// "%.13g" of a floating-point number: num_to_txt(3.0) == "3", num_to_txt(0.5) == "0.5".
GbkText num_to_txt(double number);
// Plain decimal: num_to_txt(-12) == "-12".
GbkText num_to_txt(int number);

// The bytes before the first zero byte, unconverted.  bytes_to_txt("AB\0C") == "AB".
GbkText bytes_to_txt(std::string_view bytes);

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_PRIMITIVES_H_
