#include "text/primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qunguan {
namespace {

std::vector<std::string> members(const TextArray& array) {
  return std::vector<std::string>(array.begin(), array.end());
}

TEST(TxtFind, Table) {
  struct Case {
    const char* text;
    const char* sub;
    int start;
    bool ignore_case;
    int expected;
  };
  const Case cases[] = {
      {"abcabc", "c", 1, false, 3},
      {"abcabc", "c", 4, false, 6},
      {"abcabc", "a", 0, false, 1},
      {"abcabc", "a", -5, false, 1},
      {"abc", "C", 1, false, -1},
      {"abc", "C", 1, true, 3},
      {"abc", "abcd", 1, false, -1},
      {"abc", "", 1, false, 1},
      {"abc", "", 3, false, 1},
      {"abc", "", 4, false, -1},
      {"", "", 1, false, -1},
      {"", "a", 1, false, -1},
      {"abc", "c", 4, false, -1},
      // '形' (D0 CE) occurs inside '中文' (D6 D0 CE C4), but not at a character start.
      {"中文", "形", 1, false, -1},
      {"中文", "文", 1, false, 3},
      // Folding reaches trail bytes: '丄' (81 41) and '乤' (81 61) fold together.
      {"\x81\x61", "\x81\x41", 1, true, 1},
      {"\x81\x61", "\x81\x41", 1, false, -1},
      // Bytes of 0x80 and above never fold.
      {"\xC1", "\xE1", 1, true, -1},
      // Starting inside a character: character starts are counted from the first scanned byte.
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", 2, false, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(txt_find(c.text, c.sub, c.start, c.ignore_case), c.expected)
        << "text='" << c.text << "' sub='" << c.sub << "' start=" << c.start;
  }
}

TEST(TxtFind, LastLeadByteWithoutTrailIsNotReadPast) {
  // The text ends in a lone lead byte: the scan steps over it and stops inside the view.
  const std::string buffer = "a\x81Z";
  const std::string_view text(buffer.data(), 2);
  EXPECT_EQ(txt_find(text, "Z"), -1);
  EXPECT_EQ(txt_find(text, "\x81"), 2);
  EXPECT_EQ(txt_replace(text, "Z", "y"), "a\x81");
  EXPECT_EQ(members(txt_split(text, "Z")), std::vector<std::string>({"a\x81"}));
}

TEST(Scanning, EuroSignAndFfAreOneByteCharacters) {
  // 0x80 ("€" in code page 936) and 0xFF stand alone: the byte after them starts a character.
  // Only 0x81-0xFE begin a two-byte character, so a keyword right after "€" is seen.
  EXPECT_EQ(txt_find("\x80广告", "广告"), 2);
  EXPECT_EQ(txt_find("\xFF广告", "广告"), 2);
  EXPECT_EQ(txt_find("\x80#", "#"), 2);
  EXPECT_EQ(txt_find("\x80\x80\xFF", "\xFF"), 3);
  // After them the walk stays in step with the two-byte characters that follow: '形' (D0 CE)
  // inside "€中文" (80 D6 D0 CE C4) is not at a character start.
  EXPECT_EQ(txt_find("\x80中文", "形"), -1);
  EXPECT_EQ(txt_find("\x80中文", "文"), 4);
  // As second bytes they belong to the character before them: '\x81\x80' is one character.
  EXPECT_EQ(txt_find("\x81\x80#", "\x80"), -1);
  EXPECT_EQ(txt_replace("\x80 a\xFF b", " ", ""),
            "\x80"
            "a\xFF"
            "b");
  EXPECT_EQ(txt_replace("\x80\x95\x5Cr", "\\r", ""), "\x80\x95\x5Cr")
      << "the 5C is the second byte of '\x95\x5C', not a backslash";
  EXPECT_EQ(members(txt_split("\x80，\xFF，", "，")), std::vector<std::string>({"\x80", "\xFF"}));
  EXPECT_EQ(members(txt_split("\x80\xA3\xAC", "，")), std::vector<std::string>({"\x80"}))
      << "the separator right after 0x80 counts";
  EXPECT_EQ(txt_to_int("\x80\xA3\xB1"), 0) << "not white space, so no digits follow";
  EXPECT_EQ(txt_to_int("１\xFF\xA3\xB2"), 1);
}

TEST(TxtReplace, Table) {
  struct Case {
    const char* text;
    const char* sub;
    const char* by;
    int start;
    int count;
    bool match_case;
    const char* expected;
  };
  const Case cases[] = {
      {"a+b+c", "+", "", 1, -1, false, "abc"},
      {"a+b+c", "+", "", 1, 1, false, "ab+c"},
      {"a+b+c", "+", "", 3, -1, false, "a+bc"},
      {"aaa", "aa", "b", 1, -1, true, "ba"},
      {"abc", "b", "x", 4, -1, false, "abc"},
      {"abc", "b", "x", 1, 0, false, "abc"},
      {"abc", "", "x", 1, -1, false, "abc"},
      {"", "a", "x", 1, -1, false, ""},
      {"Ab，ab，", "AB，", "", 1, -1, false, ""},
      {"Ab，ab，", "AB，", "", 1, -1, true, "Ab，ab，"},
      // The inserted text is not scanned again.
      {"aa", "a", "aa", 1, -1, true, "aaaa"},
      // A match only at character starts: '形' inside '中文' stays.
      {"中文", "形", "x", 1, -1, true, "中文"},
      {"abcabc", "b", "", 1, 2, true, "acac"},
      {"abc", "abc", "", 1, -1, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(txt_replace(c.text, c.sub, c.by, c.start, c.count, c.match_case), c.expected)
        << "text='" << c.text << "' sub='" << c.sub << "'";
  }
}

TEST(TxtSplit, Table) {
  using Members = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* separator;
    std::optional<int> max;
    Members expected;
  };
  const Case cases[] = {
      {"a，b，", "，", std::nullopt, {"a", "b"}},
      {"a，，b", "，", std::nullopt, {"a", "", "b"}},
      {"，a", "，", std::nullopt, {"", "a"}},
      {"，", "，", std::nullopt, {""}},
      {"", "，", std::nullopt, {}},
      {"a", "，", std::nullopt, {"a"}},
      {"a,b,c", ",", std::nullopt, {"a", "b", "c"}},
      {"a,b,c", ",", 2, {"a", "b"}},
      {"a,b", ",", 2, {"a", "b"}},
      {"a,b,c", ",", 1, {"a"}},
      {"a,b,c", ",", 0, {}},
      {"a,b,c", "", std::nullopt, {"a,b,c"}},
      // The second byte of '，' (AC) followed by a lead byte is no separator start: the
      // separator is only recognised at character starts. '辈' is B1 B2; 'ＡＣ' is not '，'.
      {"\xB1\xA3\xAC", "，", std::nullopt, {"\xB1\xA3\xAC"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(members(txt_split(c.text, c.separator, c.max)), c.expected)
        << "text='" << c.text << "'";
  }
  EXPECT_EQ(members(txt_split("a,b")), Members({"a", "b"})) << "the default separator is ','";
}

TEST(TxtSlice, Table) {
  struct Case {
    int start;
    int count;
    const char* expected;
  };
  const Case cases[] = {{2, 3, "bcd"}, {2, 10, "bcdef"}, {6, 1, "f"}, {0, 3, ""},
                        {7, 1, ""},    {2, 0, ""},       {2, -1, ""}, {1, 6, "abcdef"}};
  for (const Case& c : cases) {
    EXPECT_EQ(txt_slice("abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
  }
}

TEST(TxtToInt, Table) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"12", 12},
      {" 12", 12},
      {"+5", 5},
      {"-3", -3},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 3", 0},
      {"１２", 12},
      {"－３", -3},
      {"２abc", 2},
      {"2147483648", INT32_MIN},
      {"4294967297", 1},
      {"\t\r\n 7", 7},
      {"\xA1\xA1"
       "9",
       9},
      {"＋４", 4},
      {"2abc", 2},
      {" 2", 2},
      {"\xA3", 0},  // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(txt_to_int(c.text), c.expected) << "'" << c.text << "'";
}

TEST(NumToTxt, FloatingAndInteger) {
  EXPECT_EQ(num_to_txt(3.0), "3");
  EXPECT_EQ(num_to_txt(1.0), "1");
  EXPECT_EQ(num_to_txt(-1.0), "-1");
  EXPECT_EQ(num_to_txt(0.5), "0.5");
  EXPECT_EQ(num_to_txt(2147483648.0), "2147483648");
  EXPECT_EQ(num_to_txt(2 + 1.0), "3");
  EXPECT_EQ(num_to_txt(1.0 / 3.0), "0.3333333333333");
  EXPECT_EQ(num_to_txt(-12), "-12");
  EXPECT_EQ(num_to_txt(INT32_MIN), "-2147483648");
}

TEST(TxtCompareJoinLen, Basics) {
  EXPECT_EQ(txt_compare("", ""), 0);
  EXPECT_EQ(txt_compare("ab", "a"), 1);
  EXPECT_EQ(txt_compare("a", "ab"), -1);
  EXPECT_EQ(txt_compare("a", "中"), -1);  // compared as unsigned bytes
  EXPECT_EQ(txt_compare("abc", "abc"), 0);
  EXPECT_EQ(txt_join({"", ""}), "");
  EXPECT_EQ(txt_join({"ab", "", "中", "c"}), "ab中c");
  EXPECT_EQ(txt_len("中a"), 3);
  EXPECT_EQ(txt_len(""), 0);
}

TEST(BytesToTxt, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(bytes_to_txt(std::string_view("AB\0C", 4)), "AB");
  EXPECT_EQ(bytes_to_txt(std::string_view()), "");
  EXPECT_EQ(bytes_to_txt("xyz"), "xyz");
}

using TextAllocationDeathTest = ::testing::Test;

TEST(TextAllocationDeathTest, FailedAllocationEndsWithTheByteCount) {
  // Far more than any machine has: the allocator's failure path must end the process with the
  // message naming the bytes requested, and exit status 255.
  EXPECT_EXIT(
      {
        GbkText huge;
        huge.reserve((std::size_t{1} << 46) - 1);
      },
      ::testing::ExitedWithCode(255), "分配 70368744177664 字节内存失败!");
}

}  // namespace
}  // namespace qunguan
