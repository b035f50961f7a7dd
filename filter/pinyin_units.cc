#include "filter/pinyin_units.h"

#include <algorithm>

#include "pinyin/gbk_pinyin.h"
#include "text/gbk_fold.h"

namespace qunguan {

namespace {

// The codes of every two-byte character, by code: its readings' syllable codes, 16 bits each,
// the first in the lowest, 0 for none. Looked up once per character of every message in the
// pinyin mode, so indexed directly (254 KiB) instead of searched in the table.
const std::vector<std::uint64_t>& reading_codes() {
  static const std::vector<std::uint64_t> table = [] {
    std::vector<std::uint64_t> codes(0x10000 - kFirstTwoByteCode, 0);
    for (std::uint32_t code = kFirstTwoByteCode; code < 0x10000; ++code) {
      const PinyinReadings readings = pinyin_readings(static_cast<std::uint16_t>(code));
      for (std::size_t r = 0; r < readings.size() && r < kMaxReadings; ++r) {
        codes[code - kFirstTwoByteCode] |= std::uint64_t{syllable_code(readings.begin[r].syllable)}
                                           << (16 * r);
      }
    }
    return codes;
  }();
  return table;
}

}  // namespace

const std::uint64_t* reading_code_table() { return reading_codes().data(); }

PinyinCodes pinyin_codes(std::uint16_t folded) {
  return pinyin_codes(reading_code_table(), folded);
}

std::vector<PinyinUnits> pinyin_variants(std::string_view phrase) {
  std::vector<PinyinUnits> variants{PinyinUnits()};
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    pos += c.size;
    const PinyinCodes codes = pinyin_codes(as_plain_letter(fold_gbk_character(c.code)));
    const bool every = codes.size > 1 && variants.size() * codes.size <= kMaxPinyinVariants;
    const std::size_t count = variants.size();
    if (every) {
      const std::vector<PinyinUnits> first = variants;  // a range may not be its own source
      for (std::uint8_t r = 1; r < codes.size; ++r) {
        variants.insert(variants.end(), first.begin(), first.end());
      }
    }
    for (std::size_t v = 0; v < variants.size(); ++v) variants[v].push_back(codes.code[v / count]);
  }
  return variants;
}

PinyinUnits own_characters(std::string_view phrase) {
  PinyinUnits own;
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    own.push_back(as_plain_letter(fold_gbk_character(c.code)));
    pos += c.size;
  }
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  return own;
}

bool holds_own_character(std::string_view matched, std::basic_string_view<std::uint16_t> own) {
  for (std::size_t pos = 0; pos < matched.size();) {
    const GbkCharacter c = character_at(matched, pos);
    const std::uint16_t folded = as_plain_letter(fold_gbk_character(c.code));
    if ((folded >= 'a' && folded <= 'z') || std::binary_search(own.begin(), own.end(), folded)) {
      return true;
    }
    pos += c.size;
  }
  return false;
}

}  // namespace qunguan
