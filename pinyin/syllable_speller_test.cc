#include "pinyin/syllable_speller.h"

#include <gtest/gtest.h>

#include <string>

#include "pinyin/gbk_pinyin.h"

namespace qunguan {
namespace {

// The syllable `letters` spell: its text, "" for the beginning of one only, "-" for nothing.
std::string spelled(const std::string& letters) {
  std::int16_t state = kSpellingStart;
  for (const char letter : letters) state = spell_letter(state, letter);
  if (state == kNoSpelling) return "-";
  const int place = spelled_syllable(state);
  return place < 0 ? "" : std::string(pinyin_syllable(static_cast<std::uint16_t>(place)));
}

TEST(SyllableSpeller, SpellsWholeSyllablesOnly) {
  const struct {
    const char* letters;
    const char* syllable;
  } kCases[] = {
      {"dai", "dai"}, {"lian", "lian"}, {"zhuang", "zhuang"}, {"lv", "lv"}, {"zh", ""}, {"d", ""},
      {"dl", "-"},    {"during", "-"},  {"zhuangx", "-"},     {"DAI", "-"}, {"a", "a"}, {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(spelled(c.letters), c.syllable) << c.letters;
}

// Every syllable of the table is spelled by its own letters, and none runs longer than the
// letters the matcher keeps its threads for.
TEST(SyllableSpeller, EverySyllableOfTheTableIsSpelled) {
  for (std::size_t s = 0; s < pinyin_syllable_count(); ++s) {
    const std::string letters(pinyin_syllable(static_cast<std::uint16_t>(s)));
    EXPECT_EQ(spelled(letters), letters);
    EXPECT_LE(letters.size(), 6u) << letters;
  }
}

}  // namespace
}  // namespace qunguan
