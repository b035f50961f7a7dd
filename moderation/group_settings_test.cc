#include "moderation/group_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "moderation/memory_store.h"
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

// Every setting that may stand in a group's section is among those GroupSettings reads, from the
// group and from [群管]; other keys read as absent.
TEST(GroupSettingsTest, ReadsEveryGroupSetting) {
  MemoryStore store;
  int number = 0;
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->place != SettingPlace::kGroupOrDefault) continue;
    ++number;
    store.set("10001", rule->key, "own" + std::to_string(number));
    store.set(kAdminSection, rule->key, "default" + std::to_string(number));
  }
  EXPECT_EQ(number, static_cast<int>(kGroupSettingCount));
  store.set("10001", kKeywordKey, "a，");
  const GroupSettings own(store, "10001");
  const GroupSettings other(store, "10002");
  number = 0;
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->place != SettingPlace::kGroupOrDefault) continue;
    ++number;
    EXPECT_EQ(own.value(rule->key), "own" + std::to_string(number)) << rule->key;
    EXPECT_EQ(other.value(rule->key), "default" + std::to_string(number)) << rule->key;
  }
  EXPECT_EQ(own.value(kKeywordKey), "");
}

}  // namespace
}  // namespace qunguan
