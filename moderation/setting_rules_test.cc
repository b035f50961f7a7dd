// The rule table the operator tool's check uses: every setting the module reads has a rule, in
// the right place, that tells the values the module would not take.
#include "moderation/setting_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "filter/match_settings.h"
#include "policy/policy_settings.h"
#include "store/group_settings.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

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

TEST(PolicySettingsTest, EveryKeyHasARuleForTheCheck) {
  for (std::string_view key : {kThresholdKey, kExpiryDaysKey, kFloodLimitKey, kRepeatLimitKey,
                               kForbidLinksKey, kLinkWhitelistKey}) {
    const SettingRule* found = nullptr;
    for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
      if (rule->key == key) found = rule;
    }
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(found->place, SettingPlace::kGroupOrDefault);
    EXPECT_FALSE(found->problem("坏").empty()) << key;
  }
}

TEST(MatchRuleTest, CheckFindsBadValuesOfBothKeys) {
  struct Case {
    const char* key;
    const char* value;
    bool bad;
  };
  const Case cases[] = {
      {"匹配方式", "精确", false},
      {"匹配方式", "宽松", false},
      {"匹配方式", " 宽松 ", false},
      {"匹配方式", "模糊", true},
      {"匹配方式", "loose", true},
      {"例外词", "大麻烦，", false},
      {"例外词", "大麻烦", false},
      {"例外词", "大麻烦,路口交通", true},
      {"例外词", "大麻烦，，路口交通，", true},
      {"例外词", "，大麻烦，", true},
  };
  for (const Case& c : cases) {
    const SettingRule* rule = kSettingRules;
    while (!rule->key.empty() && rule->key != c.key) ++rule;
    ASSERT_FALSE(rule->key.empty()) << c.key << " has no rule";
    EXPECT_EQ(rule->place, SettingPlace::kGroupOrDefault);
    EXPECT_EQ(rule->problem(c.value).empty(), !c.bad) << c.key << "=" << c.value;
  }
}

}  // namespace
}  // namespace qunguan
