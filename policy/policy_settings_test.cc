/*
 * Tests the policy value parsers at the edges of their ranges, the link whitelist rules, including
 * refusal of public suffixes, and the fallback from group value to [群管] value to built-in default
 * through a MemoryStore.
 */
#include "policy/policy_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "store/group_settings.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

// One table drives three parsers, so each range edge shows side by side. For example, "1" is a
// valid threshold and expiry but below repeat's minimum of 2, and "36501" passes only the repeat
// limit.
TEST(PolicySettingsTest, ValuesOutsideTheirRangeAreAbsent) {
  struct Case {
    const char* value;
    std::optional<int> threshold, expiry_days, repeat;
  };
  const Case cases[] = {
      {"1", 1, 1, std::nullopt},
      {"2", 2, 2, 2},
      {"10", 10, 10, 10},
      {"11", std::nullopt, 11, 11},
      {"0", std::nullopt, std::nullopt, std::nullopt},
      {"36500", std::nullopt, 36500, 36500},
      {"36501", std::nullopt, std::nullopt, 36501},
      {"-3", std::nullopt, std::nullopt, std::nullopt},
      {"3天", std::nullopt, std::nullopt, std::nullopt},
      {"３", std::nullopt, std::nullopt, std::nullopt},
      {"9999999999", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_threshold(c.value), c.threshold) << c.value;
    EXPECT_EQ(parse_expiry_days(c.value), c.expiry_days) << c.value;
    EXPECT_EQ(parse_repeat_limit(c.value), c.repeat) << c.value;
    // Each *_problem text must be empty exactly when its parser gives a value.
    EXPECT_EQ(threshold_problem(c.value).empty(), c.threshold.has_value()) << c.value;
    EXPECT_EQ(expiry_days_problem(c.value).empty(), c.expiry_days.has_value()) << c.value;
    EXPECT_EQ(repeat_limit_problem(c.value).empty(), c.repeat.has_value()) << c.value;
  }
}

TEST(PolicySettingsTest, FloodLinksAndWhitelistValues) {
  EXPECT_EQ(parse_flood_limit("5/10"), (FloodLimit{5, 10}));
  EXPECT_EQ(parse_flood_limit("2/1"), (FloodLimit{2, 1}));
  EXPECT_EQ(parse_flood_limit("100/3600"), (FloodLimit{100, 3600}));
  // The bad values cover each side's bounds, a missing side, an extra slash and a full-width
  // slash.
  for (const char* bad : {"1/10", "101/10", "5/0", "5/3601", "5", "5/", "/10", "5/10/2", "5／10"}) {
    EXPECT_EQ(parse_flood_limit(bad), std::nullopt) << bad;
    EXPECT_FALSE(flood_limit_problem(bad).empty()) << bad;
  }
  EXPECT_EQ(parse_forbid_links("1"), true);
  EXPECT_EQ(parse_forbid_links("0"), false);
  EXPECT_EQ(parse_forbid_links("是"), std::nullopt);
  EXPECT_EQ(parse_link_whitelist("QQ.com，example.org"),
            (std::vector<GbkText>{make_text("qq.com"), make_text("example.org")}));
  // Chinese domains are links too, so they may be allowed; a label of both scripts is no domain.
  EXPECT_EQ(
      parse_link_whitelist("qq.com，淘宝.com，例子.中国，"),
      (std::vector<GbkText>{make_text("qq.com"), make_text("淘宝.com"), make_text("例子.中国")}));
  // Refused lists: empty, separator-only, a single label, a mixed-script label, full-width
  // letters, a scheme, and a leading dot.
  for (const char* bad : {"", "，", "qq", "qq.com，坏abc.com，", "qq.com，ｑｑ.com，",
                          "http://qq.com，", ".qq.com，"}) {
    EXPECT_EQ(parse_link_whitelist(bad), std::nullopt) << bad;
    EXPECT_FALSE(link_whitelist_problem(bad).empty()) << bad;
  }
  // A public suffix would allow every site under it: the list is refused, the problem names it.
  for (const auto& [list, named] :
       {std::pair{"qq.com，COM.cn，", "COM.cn"}, std::pair{"github.io，", "github.io"},
        std::pair{"公司.cn", "公司.cn"}}) {
    EXPECT_EQ(parse_link_whitelist(list), std::nullopt) << list;
    EXPECT_EQ(public_suffix_item(list), std::optional<GbkText>(make_text(named))) << list;
    // rfind(named, 0) == 0 checks that the refusal text begins with the item as written.
    EXPECT_EQ(link_whitelist_problem(list).rfind(named, 0), 0u) << list;
  }
  // Names registered under a public suffix are not suffixes themselves, so they pass.
  EXPECT_EQ(public_suffix_item("taobao.com.cn，example.github.io，"), std::nullopt);
  EXPECT_TRUE(parse_link_whitelist("taobao.com.cn，example.github.io，").has_value());
  // The same domain in any case is found as the list writes it.
  EXPECT_EQ(link_whitelist_item_for("QQ.COM，taobao.com，", " qq.com "),
            std::optional<GbkText>(make_text("QQ.COM")));
  EXPECT_EQ(link_whitelist_item_for("QQ.COM，", "fakeqq.com"), std::nullopt);
  EXPECT_EQ(link_whitelist_item_for("QQ.COM，", "不是域名"), std::nullopt);
}

// Group 1 has its own valid threshold. Group 2's 99 is invalid and falls back to [群管]'s 5, group
// 4's "3/5秒" falls back to 3/5, and group 3 has no value of its own.
TEST(PolicySettingsTest, GroupValueWinsAndInvalidValuesFallBackToTheDefaultRule) {
  MemoryStore store;
  store.set("群管", "警告上限", "5");
  store.set("群管", "刷屏限制", "3/5");
  store.set("1", "警告上限", "2");
  store.set("2", "警告上限", "99");  // invalid: acts as absent, so [群管]'s value holds
  store.set("4", "刷屏限制", "3/5秒");
  store.set("2", "警告有效天数", "7");
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "1")).threshold, 2);
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "2")).threshold, 5);
  EXPECT_EQ(read_message_limits(GroupSettings(store, "4")).flood, (FloodLimit{3, 5}));
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "3")).threshold, 5);
  // Once [群管]'s value is invalid too, group 2 reaches the built-in default.
  store.set("群管", "警告上限", "0");
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "2")).threshold, kDefaultThreshold);
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "2")).expiry_days, 7);
  // Group 1 has no expiry in its section or in [群管], so none applies.
  EXPECT_EQ(read_counting_rules(GroupSettings(store, "1")).expiry_days, std::nullopt);
  EXPECT_EQ(read_message_limits(GroupSettings(store, "2")).flood, (FloodLimit{3, 5}));
}

TEST(PolicySettingsTest, ThresholdNumerals) {
  const char* expected[] = {"一", "两", "三", "四", "五", "六", "七", "八", "九", "十"};
  // Covers every threshold that threshold_numeral accepts.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(threshold_numeral(n), expected[n - 1]) << n;
}

}  // namespace
}  // namespace qunguan
