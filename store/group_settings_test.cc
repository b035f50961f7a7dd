#include "store/group_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "store/memory_store.h"
#include "text/ascii_trim.h"

namespace qunguan {
namespace {

TEST(GroupSettingTest, GroupValueThenDefaultThenAbsent) {
  struct Case {
    const char* own;       // nullptr: the group has no such key
    const char* fallback;  // nullptr: [群管] has no such key
    const char* expected;
  };
  const Case cases[] = {
      {"2", "5", "2"}, {nullptr, "5", "5"},    {" ", " 5 ", "5"},
      {"", "5", "5"},  {nullptr, nullptr, ""}, {" 7\t", nullptr, "7"},
  };
  for (const Case& c : cases) {
    MemoryStore store;
    if (c.own != nullptr) store.set("10001", "警告上限", c.own);
    if (c.fallback != nullptr) store.set(kAdminSection, "警告上限", c.fallback);
    EXPECT_EQ(GroupSettings(store, "10001").value("警告上限"), c.expected)
        << (c.own ? c.own : "(none)") << " / " << (c.fallback ? c.fallback : "(none)");
    // Another group sees only the default.
    EXPECT_EQ(GroupSettings(store, "10002").value("警告上限"),
              trim_ascii_space(c.fallback ? c.fallback : ""));
  }
}

}  // namespace
}  // namespace qunguan
