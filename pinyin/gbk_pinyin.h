// The toneless Mandarin readings of GBK characters, for the pinyin keyword match: the
// generated table pinyin/gbk_pinyin_table.inc, which scripts/make_pinyin_table.py writes from the
// Unicode Character Database's kMandarin, kTGHZ2013 and kXHC1983 fields (every modern reading,
// kMandarin's first first, tone marks dropped, "ü" as "v").
#ifndef QUNGUAN_PINYIN_GBK_PINYIN_H_
#define QUNGUAN_PINYIN_GBK_PINYIN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qunguan {

struct PinyinReading {
  std::uint16_t code;      // the character's GBK code, lead << 8 | trail
  std::uint16_t syllable;  // its place in the sorted syllables
};

// The readings of the character with GBK code `code` (unfolded), as a run of the table; empty
// for a character without a reading (punctuation, ASCII, characters the data leaves out).
//   pinyin_readings(0xB4FA /* 代 */) holds one reading, pinyin_syllable() of it == "dai".
struct PinyinReadings {
  const PinyinReading* begin;
  const PinyinReading* end;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};
PinyinReadings pinyin_readings(std::uint16_t code);

// The syllable with place `syllable`, in lower-case ASCII letters.
std::string_view pinyin_syllable(std::uint16_t syllable);

// The number of syllables; places run from 0 to this minus one.
std::size_t pinyin_syllable_count();

// The place of `letters` (lower case) among the syllables, or -1 when no character reads so.
//   pinyin_syllable_place("dai") >= 0; pinyin_syllable_place("dl") == -1.
int pinyin_syllable_place(std::string_view letters);

}  // namespace qunguan

#endif  // QUNGUAN_PINYIN_GBK_PINYIN_H_
