#include "store/store.h"

#include <gtest/gtest.h>

#include "store/memory_store.h"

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
    EXPECT_EQ(store.store_is_admin("10001", c.member), c.expected)
        << "admins='" << c.admins << "' super='" << c.super_admins << "' member='" << c.member
        << "'";
  }
}

TEST(StoreIsAdmin, GroupAdministratorsRunTheirOwnGroupOnly) {
  MemoryStore store;
  store.set_admins("111，", "222，");
  store.set("7001", "管理员", "333，");
  store.set("7002", "管理员", "444,555");
  struct Case {
    const char* group;
    const char* member;
    bool expected;
  };
  const Case cases[] = {
      {"7001", "333", true},   // its own group
      {"7002", "333", false},  // another group
      {"7003", "333", false},  // a group without administrators of its own
      {"7002", "555", true},
      {"7001", "111", true},  // [群管]'s administrators run every group
      {"7002", "222", true},
      {"7001", "33", false},  // part of a number is no number
      // A group that is no number never reads a section: "群管" would name the global lists.
      {"群管", "333", false},
      {"", "333", false},
      {" 7001", "333", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.store_is_admin(c.group, c.member), c.expected)
        << "group '" << c.group << "' member " << c.member;
  }
}

TEST(StoreIsAdmin, ListCutByTheReadLimitDoesNotCountItsUnfinishedLastNumber) {
  // Stored: '<filler>，987654321，'. A read returns the first 10239 bytes, which end inside the
  // last number: its front '987654' must not pass, and the real administrator is refused too,
  // since nothing tells the two apart.
  const std::string filler = std::string(10239 - 1 - 2 - 6, 'x') + "1，";
  const std::string stored = filler + "987654321，";
  struct Case {
    std::string value;
    const char* member;
    bool expected;
  };
  const Case cases[] = {
      {stored, "987654", false},
      {stored, "987654321", false},
      {stored, "1", true},  // a number with its separator read in full still counts
      // Cut inside a two-byte character, the read is 10238 bytes: the same rule.
      {std::string(10238 - 3, 'x') + "555", "555", false},
      // Lists that cannot have been cut keep their last number, with or without separator.
      {std::string(10237 - 3, 'x') + "555", "555", true},
      {std::string(10239 - 5, 'x') + "555，", "555", true},
  };
  for (const Case& c : cases) {
    for (bool super : {false, true}) {
      MemoryStore store;
      if (super) {
        store.set_admins("", c.value);
      } else {
        store.set_admins(c.value);
      }
      EXPECT_EQ(store.store_is_admin("10001", c.member), c.expected)
          << "member " << c.member << ", a stored list of " << c.value.size() << " bytes"
          << (super ? " of super-administrators" : "");
    }
  }
}

TEST(StoreNumber, DecimalNumbersWithBlanksAtTheEndsOnly) {
  struct Case {
    const char* text;
    const char* number;  // nullptr: not a number
  };
  const Case cases[] = {
      {"10001", "10001"},
      {" 10001\r\n", "10001"},
      {"\t5\t", "5"},
      {"", nullptr},
      {"  ", nullptr},
      {"5\r\n[群管]\r\n管理员=999", nullptr},
      {"5\r\n白名单=5，", nullptr},
      {"a=b", nullptr},
      {"1 2", nullptr},
      {"-5", nullptr},
      {"+5", nullptr},
      {"１２", nullptr},
      {"\xA1\xA1"
       "5",
       nullptr},  // the ideographic space is not ASCII white space
      {"5]", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> number = store_number(c.text);
    if (c.number == nullptr) {
      EXPECT_FALSE(number.has_value()) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(number.value_or("<none>"), c.number) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace qunguan
