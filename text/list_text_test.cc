#include "text/list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qunguan {
namespace {

using Items = std::vector<std::string>;

Items items_of(std::string_view list, bool drop_unterminated_last = false) {
  const TextArray items = list_items(list, drop_unterminated_last);
  return Items(items.begin(), items.end());
}

TEST(ListItems, SplitOnTheSeparatorAtCharacterStarts) {
  EXPECT_EQ(items_of("ab，cd，"), Items({"ab", "cd"}));
  EXPECT_EQ(items_of("ab，，cd"), Items({"ab", "", "cd"}));
  EXPECT_EQ(items_of("，"), Items({""}));
  EXPECT_EQ(items_of(""), Items({}));
  EXPECT_EQ(items_of("ab，cd"), Items({"ab", "cd"}));
  EXPECT_EQ(items_of("ab，cd", true), Items({"ab"}));
  // 'A3 AC' inside '\xB1\xA3' + '\xAC\x41' is not a separator: it does not start a character.
  EXPECT_EQ(items_of("\xB1\xA3\xAC\x41，"), Items({"\xB1\xA3\xAC\x41"}));
}

TEST(ListText, AddFindAndRemoveWholeItems) {
  struct Case {
    const char* list;
    const char* item;
    bool has;
    const char* with;
    const char* without;
  };
  const Case cases[] = {
      {"", "广告", false, "广告，", ""},
      {"广告位，", "广告", false, "广告位，广告，", "广告位，"},
      {"广告，告，", "告", true, "广告，告，告，", "广告，"},
      {"a，b，a，c，", "a", true, "a，b，a，c，a，", "b，c，"},
      // Exact bytes: 'ABC' and 'abc' are two keywords.
      {"ABC，abc，", "abc", true, "ABC，abc，abc，", "ABC，"},
      // Empty items and a hand-written last item without its separator are kept as they are.
      {"a，，b", "a", true, "a，，b，a，", "，b"},
      {"a，，b", "b", true, "a，，b，b，", "a，，"},
      {"a，b", "c", false, "a，b，c，", "a，b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list_has_item(c.list, c.item), c.has) << c.list << " / " << c.item;
    EXPECT_EQ(list_with_item(c.list, c.item), c.with) << c.list << " + " << c.item;
    EXPECT_EQ(list_without_item(c.list, c.item), c.without) << c.list << " - " << c.item;
  }
}

TEST(ListText, AddAfterALastItemEndingInALoneFirstByte) {
  // 'x\xB0，' stored by a version that let such an item in reads back as one unterminated item
  // ending in the lone byte AC. Appended as it is, the "，" after it would join it, and the new
  // item with it: the lone byte goes, the other bytes and items stay.
  struct Case {
    const char* list;
    const char* with;
  };
  const Case cases[] = {
      {"x\xB0，", "x\xB0\xA3，b，"},
      {"a，x\xB0", "a，x，b，"},
      {"\x81", "，b，"},
      {"a，\x80", "a，\x80，b，"},  // 0x80 is a whole character
  };
  for (const Case& c : cases) {
    const GbkText with = list_with_item(c.list, "b");
    EXPECT_EQ(with, c.with) << c.list;
    EXPECT_EQ(items_of(with).back(), "b") << c.list;
  }
}

}  // namespace
}  // namespace qunguan
