#include "store/services_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "store/profile_reading_cases.h"
#include "store/profile_store.h"

namespace qunguan {
namespace {

TEST(ServicesReadAsIs, TellsWellFormedGbkFromBytesTheCodePageChanges) {
  struct Case {
    std::string bytes;
    bool as_is;
  };
  // Eight bytes of ASCII ahead, so that a character falls on either side of the word steps.
  const std::string a7(7, 'a');
  const std::string a8(8, 'a');
  const Case cases[] = {
      {"", true},
      {"[s]\r\nk=广告，\r\n", true},
      // Second bytes at the ends of their range, and those below 0x80 ("@", "[", "]", "~").
      {"\x81\x40\xFE\xFE\xB0\x5D\xB0\x5B\xB0\x7E\xB0\x80", true},
      {a7 + "\xB9\xE3", true},
      {a8 + "\xB9\xE3" + a7, true},
      // A lead byte before a line end, at the very end, or before a byte that is no second one.
      {"k=\xB9\r\n", false},
      {"k=\xB9\n", false},
      {a7 + "\xB9", false},
      {a8 + "\xB9", false},
      {"\xB9\x7F", false},
      {"\xB9\xFF", false},
      {"\xB9\x3F", false},
      {std::string("\xB9\0", 2), false},
      // Bytes outside GBK, and a second byte taken for a lead when the pairs are miscounted.
      {"\x80", false},
      {"a\xFF", false},
      {"\xB9\xE3\xB9", false},
      // Byte-order marks.
      {"\xEF\xBB\xBF[s]\r\n", false},
      {"\xFF\xFE[", false},
      {"\xFE\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services_read_as_is(c.bytes), c.as_is) << testing::PrintToString(c.bytes);
  }
}

TEST(ServicesNamelessSection, IsTheEmptyNameOrBlanksAlone) {
  EXPECT_TRUE(services_nameless_section(""));
  EXPECT_TRUE(services_nameless_section(" \t\v\f\x1a\r\n"));
  EXPECT_TRUE(services_nameless_section(std::string_view(" \0x", 3)));  // a C string: " "
  EXPECT_FALSE(services_nameless_section("10001"));
  EXPECT_FALSE(services_nameless_section(" 1 "));
  EXPECT_FALSE(services_nameless_section("\xA1\xA1"));  // the ideographic space is no blank
}

// The reading rules' tables, on either side of the line between the stores' own reading and the
// profile API's: every file of the first is read from its bytes, every read of the second is left
// to the profile API.
TEST(ServicesReading, SplitsTheReadingTablesAsTheWindowsStoreDoes) {
  for (const ProfileReadingCase& c : kProfileReadingCases) {
    EXPECT_TRUE(services_read_as_is(c.text) && !services_nameless_section(c.section))
        << testing::PrintToString(std::string(c.text));
  }
  for (const ProfileReadingCase& c : kServicesOnlyReadingCases) {
    EXPECT_TRUE(!services_read_as_is(c.text) || services_nameless_section(c.section))
        << testing::PrintToString(std::string(c.text));
  }
}

TEST(ServicesCut, LeavesOutACharacterThatTheLimitWouldCut) {
  std::string wide;
  while (wide.size() < 12000) wide += "广";
  struct Case {
    std::string value;
    std::size_t size;
  };
  const Case cases[] = {
      {"", 0},
      {std::string(kProfileValueLimit, 'a'), kProfileValueLimit},
      {std::string(kProfileValueLimit + 1, 'a'), kProfileValueLimit},
      {wide.substr(0, kProfileValueLimit - 1), kProfileValueLimit - 1},  // within the limit
      {wide, kProfileValueLimit - 1},                                    // 10,238: one left out
      {"a" + wide, kProfileValueLimit},                                  // 10,239: none cut
      {std::string(kProfileValueLimit - 1, 'a') + "\xB9", kProfileValueLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services_cut(c.value), std::string_view(c.value).substr(0, c.size))
        << c.value.size() << " bytes";
  }
}

}  // namespace
}  // namespace qunguan
