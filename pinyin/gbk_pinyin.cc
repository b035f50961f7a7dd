/*
 * Serves lookups on the generated table: readings by binary search on GBK code, and syllables by
 * place or by binary search on their letters.
 */
#include "pinyin/gbk_pinyin.h"

#include <algorithm>
#include <iterator>

namespace qunguan {
namespace {

#include "pinyin/gbk_pinyin_table.inc"

}  // namespace

PinyinReadings pinyin_readings(std::uint16_t code) {
  const auto by_code = [](const PinyinReading& a, const PinyinReading& b) {
    return a.code < b.code;
  };
  // The comparison looks only at codes, so all the readings of one character come back as a single
  // run. The 0 in the probe is never read.
  const auto [first, last] = std::equal_range(
      std::begin(kPinyinReadings), std::end(kPinyinReadings), PinyinReading{code, 0}, by_code);
  return {first, last};
}

std::string_view pinyin_syllable(std::uint16_t syllable) { return kPinyinSyllables[syllable]; }

std::size_t pinyin_syllable_count() { return std::size(kPinyinSyllables); }

int pinyin_syllable_place(std::string_view letters) {
  const auto first = std::begin(kPinyinSyllables);
  const auto last = std::end(kPinyinSyllables);
  // Each const char* is compared as a string_view with the letters, so the syllables must be
  // sorted by bytes for the search to work.
  const auto found = std::lower_bound(first, last, letters,
                                      [](const char* a, std::string_view b) { return a < b; });
  return found != last && letters == *found ? static_cast<int>(found - first) : -1;
}

}  // namespace qunguan
