/*
 * Checks fold_gbk_character and is_filler_character against tables of single characters and across
 * every 16-bit code: each folded form is the one standard character the table expects, a second
 * fold changes nothing, and no folded filler is an ASCII letter or digit.
 */
#include "text/gbk_fold.h"

#include <gtest/gtest.h>

namespace qunguan {
namespace {

// Every test literal holds one character, so the code at position 0 is the whole input to the
// fold.
std::uint16_t code_of(const char* gbk) { return character_at(gbk, 0).code; }

TEST(GbkFoldTest, FoldsToOneStandardCharacter) {
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"Q", "q"},   {"q", "q"},  {"Ｑ", "q"}, {"ｑ", "q"},  {"１", "1"},  {"　", " "},
      {"①", "1"},   {"⑴", "1"},  {"⒈", "1"},  {"Ⅴ", "v"},   {"ⅴ", "v"},   {"練", "练"},
      {"們", "们"}, {"．", "."}, {"，", ","}, {"。", "。"}, {"代", "代"}, {"⑩", "⑩"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fold_gbk_character(code_of(c.from)), code_of(c.to)) << c.from;
  }
}

TEST(GbkFoldTest, FoldingTwiceChangesNothingAndFillersAreNoLettersOrDigits) {
  // The counter is 32-bit so it can pass 0xFFFF and end; a 16-bit counter would wrap to 0 and loop
  // forever.
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const std::uint16_t once = fold_gbk_character(static_cast<std::uint16_t>(code));
    ASSERT_EQ(fold_gbk_character(once), once) << std::hex << code;
    if (is_filler_character(once)) {
      ASSERT_FALSE(is_ascii_alnum_code(once)) << std::hex << code;
    }
  }
}

TEST(GbkFoldTest, Fillers) {
  struct Case {
    const char* text;
    bool filler;
  };
  const Case cases[] = {
      {" ", true},  {".", true},   {"\t", true}, {"、", true},  {"。", true},  {"★", true},
      {"→", true},  {"─", true},   {"○", true},  {"【", true},  {"，", true},  {"a", false},
      {"1", false}, {"Ａ", false}, {"①", false}, {"代", false}, {"あ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_filler_character(fold_gbk_character(code_of(c.text))), c.filler) << c.text;
  }
}

}  // namespace
}  // namespace qunguan
