#include "text/command_text.h"

#include <gtest/gtest.h>

#include "text/gbk_text.h"
#include "text/shown_text.h"

namespace qunguan {
namespace {

TEST(CommandText, ACommandStartsTheMessageOrHasAllItsFields) {
  struct Case {
    const char* content;
    const char* word;
    int fields;
    bool command;
  };
  const Case cases[] = {
      {"设置#警告上限#5#", "设置#", 2, true},
      {"  设置#这个", "设置#", 2, true},  // malformed, but a command: it gets its hint
      {"请设置#警告上限#5#谢谢", "设置#", 2, true},
      {"怎么设置#这个 找代练", "设置#", 2, false},
      {"怎么设置#这个#", "设置#", 2, false},
      {"麻烦撤销警告# 30003 #", "撤销警告#", 1, true},
      {"我想撤销警告#这个", "撤销警告#", 1, false},
      {"请看看查看白名单#谢谢", "查看白名单#", 0, true},
      {"没有命令", "查看设置#", 0, false},
      // "设置#" inside "查看设置#" is no 设置# without its two fields.
      {"查看设置#", "设置#", 2, false},
      // A "#" that is the second byte of nothing: 0x23 never ends a two-byte character.
      {"\xB0\xA1设置#a#b#", "设置#", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holds_command(c.content, c.word, c.fields), c.command) << c.content;
  }
}

TEST(CommandText, QqNumbersAndPagesAreDigitsOfAPlausibleLength) {
  EXPECT_TRUE(is_qq_number("111"));
  EXPECT_TRUE(is_qq_number("123456789012"));
  EXPECT_FALSE(is_qq_number("1234567890123"));
  EXPECT_FALSE(is_qq_number(""));
  EXPECT_FALSE(is_qq_number("12a"));
  EXPECT_FALSE(is_qq_number("\xA3\xB1"));  // a full-width 1

  EXPECT_EQ(small_number("0000000001"), 1);
  EXPECT_EQ(small_number("0"), 0);
  EXPECT_EQ(small_number("000"), 0);
  EXPECT_EQ(small_number("999999999"), 999999999);
  EXPECT_EQ(small_number("1000000000"), std::nullopt);
  EXPECT_EQ(small_number("1a"), std::nullopt);
  EXPECT_EQ(small_number(""), std::nullopt);
}

TEST(ShownText, CutsAtACharacterStartWithAnEllipsis) {
  EXPECT_EQ(shown_cut("abc", 6), "abc");
  EXPECT_EQ(shown_cut("代练代练", 8), "代练代练");
  EXPECT_EQ(shown_cut("代练代练", 6), "代练…");
  // Room for "a" and half of 代 only: the half is left out.
  EXPECT_EQ(shown_cut("a代练代练", 4), "a…");
  EXPECT_EQ(shown_cut("a代练代练", 5), "a代…");
  EXPECT_EQ(shown_cut(std::string(5000, 'x'), 100).size(), 100u);
}

TEST(GbkText, ValidGbkIsOneOrTwoByteCharactersOfCodePage936) {
  EXPECT_TRUE(is_valid_gbk(""));
  EXPECT_TRUE(is_valid_gbk("a\xB0\xA1"));
  EXPECT_TRUE(
      is_valid_gbk("\x80"
                   "5"));  // the euro sign
  EXPECT_TRUE(is_valid_gbk("\x81\x40\xFE\xFE"));
  EXPECT_FALSE(is_valid_gbk("a\x81 b"));  // a second byte below 0x40
  EXPECT_FALSE(is_valid_gbk("\xFF\xFF"));
  EXPECT_FALSE(is_valid_gbk("\xB0\x7F"));
  EXPECT_FALSE(is_valid_gbk("\xB0"));  // a first byte alone at the end
  EXPECT_FALSE(is_valid_gbk("\xB0\xFF"));
}

}  // namespace
}  // namespace qunguan
