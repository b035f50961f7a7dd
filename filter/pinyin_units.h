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
//   kMaxPinyinVariants: where a character's readings would make more choices than that, it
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

// The most readings a character has in the table (pinyin/gbk_pinyin.h); a character with more
// counts with its first kMaxReadings.
inline constexpr std::size_t kMaxReadings = 4;

// The codes of the character with folded form `folded`: one to kMaxReadings, the first
// reading's first.
//   pinyin_codes(0xB4FA /* 代 */) holds the code of "dai"; pinyin_codes('a') holds 'a'.
struct PinyinCodes {
  std::uint16_t code[kMaxReadings];
  std::uint8_t size;
  bool holds(std::uint16_t c) const {
    for (std::uint8_t i = 0; i < size; ++i) {
      if (code[i] == c) return true;
    }
    return false;
  }
  // The same codes but `left` (which one of them is), in order.
  bool same_others(const PinyinCodes& other, std::uint16_t left) const {
    std::uint8_t j = 0;
    for (std::uint8_t i = 0; i < size; ++i) {
      if (code[i] == left) continue;
      while (j < other.size && other.code[j] == left) ++j;
      if (j == other.size || other.code[j] != code[i]) return false;
      ++j;
    }
    while (j < other.size && other.code[j] == left) ++j;
    return j == other.size;
  }
};
PinyinCodes pinyin_codes(std::uint16_t folded);

// The same from a table of every two-byte character's codes (the readings' codes in 16 bits
// each, the first in the lowest, 0 past the last; 0 for a character without readings), indexed
// by code - kFirstTwoByteCode: for the walk over a message, which keeps the table at hand instead
// of asking for it per character.
inline constexpr std::uint32_t kFirstTwoByteCode = 0x8100;
const std::uint64_t* reading_code_table();
inline PinyinCodes pinyin_codes(const std::uint64_t* table, std::uint16_t folded) {
  std::uint64_t readings = folded < kFirstTwoByteCode ? 0 : table[folded - kFirstTwoByteCode];
  if (readings == 0) return PinyinCodes{{folded, 0, 0, 0}, 1};
  PinyinCodes codes{{0, 0, 0, 0}, 0};
  for (; readings != 0; readings >>= 16) {
    codes.code[codes.size++] = static_cast<std::uint16_t>(readings);
  }
  return codes;
}

// The lower-case ASCII letter that a GBK pinyin letter (the tone-marked vowels "ā" to "ǜ",
// "ü" and "ê", 0xA8A1 to 0xBA) writes, "v" for the "ü"s; 0 for any other code.
//   pinyin_letter(0xA8A4 /* à */) == 'a'; pinyin_letter(0xA8B9 /* ü */) == 'v'.
inline std::uint16_t pinyin_letter(std::uint16_t code) {
  // GBK's pinyin letters in code order: ā á ǎ à ē é ě è ī í ǐ ì ō ó ǒ ò ū ú ǔ ù ǖ ǘ ǚ ǜ ü ê.
  constexpr char kLetters[] = "aaaaeeeeiiiioooouuuuvvvvve";
  if (code < 0xA8A1 || code > 0xA8BA) return 0;
  return static_cast<std::uint16_t>(kLetters[code - 0xA8A1]);
}

// A letter as the pinyin mode reads it: a pinyin letter as its ASCII letter, else the code.
inline std::uint16_t as_plain_letter(std::uint16_t folded) {
  const std::uint16_t letter = pinyin_letter(folded);
  return letter != 0 ? letter : folded;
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
// Past kMaxPinyinVariants choices a character counts with its first reading only.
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
