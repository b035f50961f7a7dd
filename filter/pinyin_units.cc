#include "filter/pinyin_units.h"

#include <algorithm>

#include "pinyin/gbk_pinyin.h"
#include "text/gbk_fold.h"

namespace qunguan {

PinyinCodes pinyin_codes(std::uint16_t folded) {
  PinyinCodes codes{{folded, 0}, 1};
  if (folded < 0x8100) return codes;
  const PinyinReadings readings = pinyin_readings(folded);
  if (readings.size() == 0) return codes;
  codes.size = 0;
  for (const PinyinReading* r = readings.begin; r != readings.end && codes.size < 2; ++r) {
    codes.code[codes.size++] = syllable_code(r->syllable);
  }
  return codes;
}

std::vector<PinyinUnits> pinyin_variants(std::string_view phrase) {
  std::vector<PinyinUnits> variants{PinyinUnits()};
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    pos += c.size;
    const PinyinCodes codes = pinyin_codes(fold_gbk_character(c.code));
    const bool both = codes.size > 1 && variants.size() * 2 <= kMaxPinyinVariants;
    const std::size_t count = variants.size();
    if (both) variants.insert(variants.end(), variants.begin(), variants.end());
    for (std::size_t v = 0; v < variants.size(); ++v) {
      variants[v].push_back(codes.code[v < count ? 0 : 1]);
    }
  }
  return variants;
}

PinyinUnits own_characters(std::string_view phrase) {
  PinyinUnits own;
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    own.push_back(fold_gbk_character(c.code));
    pos += c.size;
  }
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  return own;
}

bool holds_own_character(std::string_view matched, std::basic_string_view<std::uint16_t> own) {
  for (std::size_t pos = 0; pos < matched.size();) {
    const GbkCharacter c = character_at(matched, pos);
    const std::uint16_t folded = fold_gbk_character(c.code);
    if ((folded >= 'a' && folded <= 'z') || std::binary_search(own.begin(), own.end(), folded)) {
      return true;
    }
    pos += c.size;
  }
  return false;
}

}  // namespace qunguan
