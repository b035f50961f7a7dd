// The units the pinyin match mode compares, shared by its plain rule (pinyin_match_rule.h) and
// the phrase automaton: a character stands for its toneless readings, and a phrase for every
// choice of one reading per character.
//
// - A character's codes: the codes of its readings (kSyllableCodeBase + the syllable's place in
//   pinyin/gbk_pinyin.h) when its folded form has readings, otherwise its folded form alone.
//   Syllable codes lie between the one-byte codes and the two-byte ones, so they never equal a
//   character's code.
// - A match counts only where the message's text of it holds one of the phrase's own characters
//   (folded) or an ASCII letter (a spelled syllable): a phrase written wholly in other
//   characters of the same readings is another word ("强制" is no "枪支", "范例" no "返利").
// - A phrase's variants: one unit sequence per choice of a reading for each character. At most
//   kMaxPinyinVariants: once that many choices are made, a character with several readings
//   counts with its first reading only (a phrase with seven characters of two readings each).
#ifndef QUNGUAN_FILTER_PINYIN_UNITS_H_
#define QUNGUAN_FILTER_PINYIN_UNITS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qunguan {

inline constexpr std::uint16_t kSyllableCodeBase = 0x100;
inline constexpr std::size_t kMaxPinyinVariants = 64;

// The codes of the character with folded form `folded`: one or two.
//   pinyin_codes(0xB4FA /* 代 */) holds the code of "dai"; pinyin_codes('a') holds 'a'.
struct PinyinCodes {
  std::uint16_t code[2];
  std::uint8_t size;
  bool holds(std::uint16_t c) const { return code[0] == c || (size > 1 && code[1] == c); }
};
PinyinCodes pinyin_codes(std::uint16_t folded);

// The same from a table of every two-byte character's codes (the first reading's code in the
// low half, the second's in the high half, 0 for none), indexed by code - kFirstTwoByteCode:
// for the walk over a message, which keeps the table at hand instead of asking for it per
// character.
inline constexpr std::uint32_t kFirstTwoByteCode = 0x8100;
const std::uint32_t* reading_code_table();
inline PinyinCodes pinyin_codes(const std::uint32_t* table, std::uint16_t folded) {
  const std::uint32_t readings = folded < kFirstTwoByteCode ? 0 : table[folded - kFirstTwoByteCode];
  if (readings == 0) return PinyinCodes{{folded, 0}, 1};
  const auto second = static_cast<std::uint16_t>(readings >> 16);
  return PinyinCodes{{static_cast<std::uint16_t>(readings), second},
                     static_cast<std::uint8_t>(second == 0 ? 1 : 2)};
}

// The code of the syllable with place `syllable`.
inline std::uint16_t syllable_code(int syllable) {
  return static_cast<std::uint16_t>(kSyllableCodeBase + syllable);
}

// True for a syllable's code.
inline bool is_syllable_code(std::uint16_t code) {
  return code >= kSyllableCodeBase && code < 0x8000;
}

// The variants of `phrase` (GBK), in order of the choices (first readings first).
//   pinyin_variants("地") holds the codes of "de" and of "di", one variant each.
using PinyinUnits = std::basic_string<std::uint16_t>;
std::vector<PinyinUnits> pinyin_variants(std::string_view phrase);

// The folded characters of `phrase`, sorted, each once.
PinyinUnits own_characters(std::string_view phrase);

// True when `matched` (GBK, the message's text of a match) holds a character whose folded form
// is in `own` (sorted) or is an ASCII letter.
//   holds_own_character("岱练", own_characters("代练")) is true;
//   holds_own_character("强制", own_characters("枪支")) is false.
bool holds_own_character(std::string_view matched, std::basic_string_view<std::uint16_t> own);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_PINYIN_UNITS_H_
