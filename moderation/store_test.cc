#include "moderation/store.h"

#include <gtest/gtest.h>

#include "moderation/memory_store.h"

namespace qunguan {
namespace {

TEST(StoreRead, SkipsLeadingBlanksOfNamesAndNeverAsksForAnEmptyName) {
  MemoryStore store;
  store.set("10001", "关键字", "广告，");
  EXPECT_EQ(store.store_read(" \t10001", "\x01关键字"), "广告，");
  EXPECT_EQ(store.store_read("  ", "关键字"), "");
  EXPECT_EQ(store.store_read("10001", ""), "");
  ASSERT_EQ(store.reads.size(), 1u) << "empty names never reach the file";
  EXPECT_EQ(store.reads[0], MemoryStore::Key("10001", "关键字"));
  // Bytes of 0x80 and above are never skipped.
  EXPECT_EQ(store.store_read("\xA1\xA1"
                             "10001",
                             "关键字"),
            "");
}

TEST(StoreIsAdmin, WholeNumbersOfEitherList) {
  struct Case {
    const char* admins;
    const char* super_admins;
    const char* member;
    bool expected;
  };
  const Case cases[] = {
      {"111，", "222，", "111", true},
      {"111，", "222，", "222", true},
      // Parts of a listed number are no administrators.
      {"111，", "222，", "1", false},
      {"111，", "222，", "22", false},
      {"111，", "222，", "12", false},
      {"111，", "222，", "333", false},
      // A list without its last separator does not run into the other list.
      {"111", "222", "111222", false},
      {"111", "222", "1122", false},
      {"111", "222", "222", true},
      // Hand-written lists in other forms.
      {"111,222", "", "222", true},
      {"111 222", "", "111", true},
      {"  111\r\n", "", "111", true},
      {"管理111号", "", "111", true},
      // No administrators; an empty or non-numeric member.
      {"", "", "111", false},
      {"111，", "", "", false},
      {"111，", "", "11a", false},
      {"111，，", "", "", false},
  };
  for (const Case& c : cases) {
    MemoryStore store;
    store.set_admins(c.admins, c.super_admins);
    EXPECT_EQ(store.store_is_admin(c.member), c.expected)
        << "admins='" << c.admins << "' super='" << c.super_admins << "' member='" << c.member
        << "'";
  }
}

}  // namespace
}  // namespace qunguan
