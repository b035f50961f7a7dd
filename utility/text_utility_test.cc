#include "utility/text_utility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <utility>

namespace qunguan {
namespace {

TEST(TextBetween, Table) {
  struct Case {
    const char* source;
    const char* left;
    const char* right;
    const char* expected;
  };
  const Case cases[] = {
      // Worked values.
      {"清空警告#10001#", "清空警告#", "#", "10001"},
      {"abcabc", "ab", "bc", "ca"},
      {"[B]x[/b]", "[b]", "[/B]", "x"},
      {"abcdefgh", "xyz", "fg", "bcde"},
      // Left found, right found after it; touching markers give the empty text.
      {"<a><b>", "<", ">", "a"},
      {"ab", "a", "b", ""},
      // Left found, no right after it.
      {"a#bc", "#", "x", ""},
      // Left absent, one byte long: start is 0.
      {"abc#", "x", "#", ""},
      // Left absent, two or more bytes: from position n - 1 up to the first right marker at or
      // after it; none gives the empty text.
      {"abcdefgh", "xy", "e", "abcd"},
      {"abcdefgh", "xyz", "q", ""},
      {"abcdefgh", "xyz", "a", ""},
      // Left empty, source not empty: the bytes before the first right marker.
      {"abc#def", "", "#", "abc"},
      {"#abc", "", "#", ""},
      {"abc", "", "#", ""},
      // Right empty; source empty.
      {"abc", "a", "", ""},
      {"", "a", "b", ""},
      {"", "xyz", "b", ""},
      // The same marker on both sides; the left marker at the very end.
      {"a#b#c", "#", "#", "b"},
      {"abc#", "#", "x", ""},
      // Letters match without regard to case in both markers; other bytes exactly.
      {"xAbCyDeF", "abc", "def", "y"},
      {"中x文", "中", "文", "x"},
      // The right marker is searched after the left one: one starting inside it is not seen.
      {"a##b#", "a#", "#", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_between(c.source, c.left, c.right), c.expected)
        << "source='" << c.source << "' left='" << c.left << "' right='" << c.right << "'";
  }
}

TEST(StripBlanks, Table) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a b c", "abc"},
      {"a\r \nb", "ab"},
      {"a\rb", "a\rb"},
      {"C:\\root", "C:oot"},
      {"", ""},
      {"\r\r\n\n", "\r\n"},
      {"\\\\rr", "\\r"},
      {"\r\\r\n", "\r\n"},
      {"a\tb\xA1\xA1"
       "c\\R",
       "a\tb\xA1\xA1"
       "c\\R"},
      {"\\ r", ""},
      // 0x5C as the second byte of a two-byte character is not a backslash: '\x95\x5Cr' stays.
      {"\x95\x5Cr", "\x95\x5Cr"},
      {" \r\n\\r ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_blanks(c.text), c.expected) << "'" << c.text << "'";
}

// The results that 0x80 and 0xFF change by being one-byte characters. Before, either byte at a
// character start took the next byte as its second byte: a marker (or space, CR LF, "\r") right
// after it was missed, and the two-byte characters after it were read out of step, so a
// second byte could pass for a marker and a real marker could be swallowed.
TEST(TextUtilities, EuroSignAndFfAreOneByteCharacters) {
  struct Between {
    const char* source;
    const char* left;
    const char* right;
    const char* expected;
  };
  const Between between[] = {
      {"\x80#1#", "#", "#", "1"},               // was ""
      {"\xFF[a]", "[", "]", "a"},               // was ""
      {"€清空警告#5#", "清空警告#", "#", "5"},  // was the two bytes of '告'
      {"\x80\xB0\xA1#x#", "#", "#", "x"},       // was "": '#' seen as a second byte
      {"\x80\x95\x5C"
       "1\x5C",
       "\\", "\\", ""},                // was "1": 5C is the second byte of '\x95\x5C'
      {"\x81\x80#x#", "#", "#", "x"},  // unchanged: 0x80 as a second byte
  };
  for (const Between& c : between) {
    EXPECT_EQ(text_between(c.source, c.left, c.right), c.expected)
        << "source='" << c.source << "' left='" << c.left << "' right='" << c.right << "'";
  }
  struct Strip {
    const char* text;
    const char* expected;
  };
  const Strip strip[] = {
      {"\x80 a",
       "\x80"
       "a"},  // was unchanged
      {"\xFF\r\nb",
       "\xFF"
       "b"},                               // was unchanged
      {"\x80\\r", "\x80"},                 // was unchanged
      {"\x80\xB0\xA1 ", "\x80\xB0\xA1"},   // was unchanged: the space read as a second byte
      {"\x80\x95\x5Cr", "\x80\x95\x5Cr"},  // was "\x80\x95": 5C taken for a backslash
      {"\x80\x80 ", "\x80\x80"},           // unchanged
  };
  for (const Strip& c : strip) EXPECT_EQ(strip_blanks(c.text), c.expected) << "'" << c.text << "'";
}

TEST(CurrentDateText, WritesYearMonthDayWithoutLeadingZeros) {
  EXPECT_EQ(current_date_text(LocalDate{2014, 3, 16}), "2014/3/16");
  EXPECT_EQ(current_date_text(LocalDate{2014, 12, 5}), "2014/12/5");
  EXPECT_EQ(current_date_text(LocalDate{2026, 1, 1}), "2026/1/1");
}

// Today's date under the POSIX time zone `tz`, and the date localtime gives for the same moment.
std::pair<GbkText, GbkText> today_in(const char* tz) {
  ::setenv("TZ", tz, 1);
  ::tzset();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {current_date_text(),
          current_date_text(LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday})};
}

TEST(CurrentDateText, TodayFollowsTheLocalTimeZone) {
  // UTC+14 and UTC-12 are 26 hours apart, so their dates differ at every moment: a date taken
  // from UTC, or from any one fixed zone, cannot match both.
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz != nullptr ? old_tz : "";
  const auto east = today_in("EEE-14");
  const auto west = today_in("WWW+12");
  if (old_tz != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  EXPECT_EQ(east.first, east.second);
  EXPECT_EQ(west.first, west.second);
  EXPECT_NE(east.first, west.first);
}

}  // namespace
}  // namespace qunguan
