/*
 * Checks the GBK reading table from two sides. readings_of turns a two-byte character into the set
 * of its syllables' letters. The syllable test walks the whole syllable table, checking each
 * entry's letters, its strict order and that pinyin_syllable_place finds it again.
 */
#include "pinyin/gbk_pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qunguan {
namespace {

std::set<std::string> readings_of(const char* gbk_character) {
  // The lead byte becomes the high byte of the code, so bytes 0x81 and 0x40 give 0x8140; each
  // literal is taken to be stored as two GBK bytes.
  const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(gbk_character[0]) << 8 |
                                               static_cast<unsigned char>(gbk_character[1]));
  std::set<std::string> out;
  const PinyinReadings r = pinyin_readings(code);
  for (const PinyinReading* p = r.begin; p != r.end; ++p) {
    // A set drops duplicate syllables and their order, so the tests compare whole reading lists.
    out.insert(std::string(pinyin_syllable(p->syllable)));
  }
  return out;
}

// Readings of the evasions the pinyin match is for, several readings of one character, "ü" as
// "v", traditional forms (their own readings), and characters without a reading.
TEST(GbkPinyin, ReadingsOfCharacters) {
  EXPECT_EQ(readings_of("代"), std::set<std::string>{"dai"});
  EXPECT_EQ(readings_of("岱"), std::set<std::string>{"dai"});
  EXPECT_EQ(readings_of("练"), std::set<std::string>{"lian"});
  EXPECT_EQ(readings_of("練"), std::set<std::string>{"lian"});
  EXPECT_EQ(readings_of("薇"), std::set<std::string>{"wei"});
  EXPECT_TRUE(readings_of("绿").count("lv"));                         // lǜ
  EXPECT_EQ(readings_of("地"), (std::set<std::string>{"de", "di"}));  // two readings given
  // Full-width punctuation and letters have an empty range, where begin equals end.
  EXPECT_TRUE(readings_of("，").empty());
  EXPECT_TRUE(readings_of("Ａ").empty());
}

TEST(GbkPinyin, SyllablesAreSortedLettersAndFound) {
  ASSERT_GT(pinyin_syllable_count(), 300u);
  for (std::size_t i = 0; i < pinyin_syllable_count(); ++i) {
    const std::string_view s = pinyin_syllable(static_cast<std::uint16_t>(i));
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << s;
    if (i > 0) {
      EXPECT_LT(pinyin_syllable(static_cast<std::uint16_t>(i - 1)), s);
    }
    // Strict order also rules out duplicates; place must invert pinyin_syllable for every index.
    EXPECT_EQ(pinyin_syllable_place(s), static_cast<int>(i));
  }
  EXPECT_EQ(pinyin_syllable_place("dl"), -1);
  EXPECT_EQ(pinyin_syllable_place("during"), -1);
  EXPECT_EQ(pinyin_syllable_place(""), -1);
}

}  // namespace
}  // namespace qunguan
