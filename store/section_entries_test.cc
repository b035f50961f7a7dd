#include "store/section_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qunguan {
namespace {

using namespace std::string_view_literals;

TEST(SectionEntries, EachKeyGetsWhatAReadOfItGives) {
  struct Case {
    std::string_view entries;
    std::string_view key;
    std::string_view value;
  };
  const Case cases[] = {
      {"a=1\0b=2\0\0"sv, "b", "2"},
      {"a=1\0b=2\0\0"sv, "c", ""},
      // The first entry of a name wins, also when it has no "=" (no value: the empty text).
      {"k=1\0K=2\0\0"sv, "k", "1"},
      {"k\0k=1\0\0"sv, "k", ""},
      {"k=\0k=1\0\0"sv, "k", ""},
      // Letter case of ASCII names does not count; two-byte characters compare exactly.
      {"Abc=1\0\0"sv, "aBC", "1"},
      {"\x81\x41=1\0\x81\x61=2\0\0"sv, "\x81\x61", "2"},
      // One pair of matching quotes comes off; others stay.
      {"q=\"x y\"\0\0"sv, "q", "x y"},
      {"q='x'\0\0"sv, "q", "x"},
      {"q=\"x'\0\0"sv, "q", "\"x'"},
      {"q=\"\0\0"sv, "q", "\""},
      // The value runs from the first "=" to the entry's end.
      {"k=a=b\0\0"sv, "k", "a=b"},
      // The list ends at an empty entry, or at the end of the text.
      {"a=1\0\0k=2\0\0"sv, "k", ""},
      {"a=1\0k=2"sv, "k", "2"},
      {""sv, "k", ""},
  };
  for (const Case& c : cases) {
    GbkText value = make_text("stale");
    values_in_section_entries(c.entries, &c.key, &value, 1);
    EXPECT_EQ(value, c.value) << "entries '" << std::string(c.entries) << "' key " << c.key;
  }
}

TEST(SectionEntries, SeveralKeysInOnePass) {
  const std::string_view entries =
      "白名单=1，\0关键字=广告，\0"
      "30001警告记录=2\0\0"sv;
  const std::string_view keys[] = {"关键字", "匹配方式", "白名单", "关键字"};
  GbkText values[4];
  values_in_section_entries(entries, keys, values, 4);
  EXPECT_EQ(values[0], "广告，");
  EXPECT_EQ(values[1], "");
  EXPECT_EQ(values[2], "1，");
  EXPECT_EQ(values[3], "广告，");
}

}  // namespace
}  // namespace qunguan
