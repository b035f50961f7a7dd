#include "tool/profile_check.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "store/profile_store.h"

namespace hostsim {
namespace {

using Where = std::tuple<int, std::string, std::string>;

std::vector<Where> where(const std::vector<Finding>& findings) {
  std::vector<Where> out;
  for (const Finding& f : findings) out.emplace_back(f.line, f.section, f.key);
  return out;
}

// A rule table of the test's own, in the shape features give theirs.
std::string limit_problem(std::string_view value) {
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') return std::string();
  return "应为 1 到 9 的整数";
}
std::string switch_problem(std::string_view value) {
  return value == "开" || value == "关" ? std::string() : "应为 开 或 关";
}
const qunguan::SettingRule kRules[] = {
    {"警告上限", qunguan::SettingPlace::kGroupOrDefault, limit_problem},
    {"日志", qunguan::SettingPlace::kDefaultOnly, switch_problem},
    {std::string_view(), qunguan::SettingPlace::kGroupOrDefault, nullptr},
};

constexpr const char* kAdmins = "[群管]\r\n管理员=10001，\r\n";

// The lists [群管] holds for every group, a group's own administrators and the keywords that
// remove at once are keys the module reads, checked as the lists they are.
TEST(ProfileCheckTest, SharedListsGroupAdministratorsAndInstantRemovals) {
  const std::string good =
      "[群管]\r\n管理员=10001，\r\n关键字=赌博，\r\n白名单=50000，\r\n立即踢出=诈骗，\r\n"
      "[20001]\r\n管理员=33333，\r\n立即踢出=卖号，\r\n";
  EXPECT_EQ(where(check_profile(good)), std::vector<Where>());
  const std::string bad =
      "[群管]\r\n管理员=10001，\r\n白名单=abc，\r\n"  // 3: no QQ number
      "[20001]\r\n管理员=３３３３３\r\n";             // 5: full-width digits
  const std::vector<Where> expected = {{3, "群管", "白名单"}, {5, "20001", "管理员"}};
  EXPECT_EQ(where(check_profile(bad)), expected);
  // Administrators of one group only are administrators: the store is not without any.
  EXPECT_EQ(where(check_profile("[群管]\r\n[20001]\r\n管理员=33333，\r\n")), std::vector<Where>());
}

// Counts as the module reads them, at the group's threshold: a count beyond the range of int is
// no small number, and the offence times beside a count are the module's own keys.
TEST(ProfileCheckTest, CountsAndTimesAsTheModuleReadsThem) {
  const std::string file = std::string(kAdmins) +
                           "[20001]\r\n"
                           "1警告记录=2147483647\r\n"  // 4: removes at the next offence
                           "2警告记录=4294967296\r\n"  // 5: so does this one (no wrap to 0)
                           "3警告记录=1\r\n"           // 6: nothing to say
                           "4警告时间=2026-12-12 19:40:05，2026-12-13 08:01:00，\r\n"  // 7: fine
                           "5警告时间=昨天，\r\n"                 // 8: an entry that is no time
                           "x警告时间=2026-12-12 19:40:05，\r\n"  // 9: no QQ number
                           "[20002]\r\n"
                           "警告上限=10\r\n"
                           "6警告记录=5\r\n"   // 12: far from 10
                           "7警告记录=9\r\n";  // 13: removes at the next offence
  const std::vector<Finding> findings = check_profile(file);
  const std::vector<Where> expected = {{4, "20001", "1警告记录"},
                                       {5, "20001", "2警告记录"},
                                       {8, "20001", "5警告时间"},
                                       {9, "20001", "x警告时间"},
                                       {13, "20002", "7警告记录"}};
  ASSERT_EQ(where(findings), expected);
  // A count is the module's live state, a time it cannot read a fault of the file.
  for (std::size_t i : {0, 1, 4}) {
    EXPECT_NE(findings[i].problem.find("next offence removes them"), std::string::npos)
        << findings[i].problem;
    EXPECT_EQ(findings[i].kind, FindingKind::kState);
  }
  for (std::size_t i : {2, 3}) EXPECT_EQ(findings[i].kind, FindingKind::kProblem);
  EXPECT_FALSE(has_problems({findings[0], findings[1], findings[4]}));
  EXPECT_TRUE(has_problems(findings));
  EXPECT_NE(findings[1].problem.find("2147483647"), std::string::npos) << findings[1].problem;
  EXPECT_NE(findings[2].problem.find("is not a time"), std::string::npos) << findings[2].problem;
  for (const Finding& finding : findings) {
    EXPECT_EQ(finding.problem.find("unknown key"), std::string::npos) << finding.key;
  }
}

TEST(ProfileCheckTest, AnExceptionEqualToAKeywordIsFound) {
  struct Case {
    const char* group;     // the group's section after its heading
    const char* defaults;  // added to [群管]
    bool found;
  };
  const Case cases[] = {
      {"关键字=大麻，广告，\r\n例外词=大麻，\r\n", "", true},
      {"关键字=大麻，\r\n例外词=大麻烦，\r\n", "", false},
      {"关键字=大麻，\r\n", "例外词=大麻，\r\n", true},  // the default applies to the group
      {"关键字=大麻，\r\n例外词=大麻烦，\r\n", "例外词=大麻，\r\n", false},  // the group's own
      {"关键字=Weed，\r\n例外词=ｗｅｅｄ，\r\n匹配方式=宽松\r\n", "", true},
      {"关键字=Weed，\r\n例外词=ｗｅｅｄ，\r\n", "", false},  // exact: other bytes
      {"关键字=大麻，\r\n例外词=大 麻，\r\n", "匹配方式=宽松\r\n", true},
      {"关键字=Weed，\r\n例外词=ｗｅｅｄ，\r\n匹配方式=拼音\r\n", "", true},  // pinyin folds too
  };
  for (const Case& c : cases) {
    const std::string file = std::string(kAdmins) + c.defaults + "[20001]\r\n" + c.group;
    std::size_t shielding = 0;
    for (const Finding& finding : check_profile(file)) {
      shielding += finding.problem.find("is also an exception") != std::string::npos;
    }
    EXPECT_EQ(shielding, c.found ? 1u : 0u) << c.group << c.defaults;
  }
}

TEST(ProfileCheckTest, SettingsAreCheckedByTheirRules) {
  const std::string file = std::string(kAdmins) +
                           "警告上限=x\r\n"  // 3: bad default
                           "日志= 开 \r\n"   // 4: good (blanks do not count)
                           "[20001]\r\n"
                           "警告上限=0\r\n"  // 6: bad in a group
                           "[20002]\r\n"
                           "警告上限=3\r\n"  // 8: good
                           "日志=开\r\n"     // 9: only [群管] may hold it
                           "[20003]\r\n"
                           "警告上限= \r\n"  // 11: blank: absent, nothing to say
                           "WARN=1\r\n";     // 12: unknown
  const std::vector<Finding> findings = check_profile(file, CheckRules{kRules});
  const std::vector<Where> expected = {{3, "群管", "警告上限"},
                                       {6, "20001", "警告上限"},
                                       {9, "20002", "日志"},
                                       {12, "20003", "WARN"}};
  ASSERT_EQ(where(findings), expected);
  EXPECT_NE(findings[0].problem.find("\"x\" is not valid (应为 1 到 9 的整数)"), std::string::npos)
      << findings[0].problem;
  EXPECT_EQ(findings[0].problem.find("default in [群管]"), std::string::npos);
  EXPECT_NE(findings[0].fix.find("应为 1 到 9 的整数"), std::string::npos);
  EXPECT_NE(findings[1].problem.find("the group gets the default in [群管]"), std::string::npos);
  EXPECT_NE(findings[2].problem.find("read only in [群管]"), std::string::npos);
  EXPECT_NE(findings[2].fix.find("move it to [群管]"), std::string::npos);
  // The unknown-key finding names the settings a group's section may hold, and only those.
  EXPECT_NE(findings[3].problem.find("警告上限"), std::string::npos);
  EXPECT_EQ(findings[3].problem.find("日志"), std::string::npos);

  // Without rules the same keys are unknown.
  const qunguan::SettingRule none[] = {{std::string_view(), {}, nullptr}};
  EXPECT_EQ(where(check_profile(std::string(kAdmins) + "日志=开\r\n", CheckRules{none})),
            (std::vector<Where>{{3, "群管", "日志"}}));
}

TEST(ProfileCheckTest, AFewFindingsOfAKindAndACountOfTheRest) {
  std::string list = "关键字=";
  for (int i = 0; i < 10; ++i) list += "广告，";
  std::string file = std::string(kAdmins) + "[20001]\r\n" + list + "\r\n白名单=a，b，c，d，e，\r\n";
  for (int i = 0; i < 50; ++i) file += "[20001]\r\n";
  const std::vector<Finding> findings = check_profile(file, CheckRules{kRules, 3});
  const std::vector<Where> expected = {
      {4, "20001", "关键字"}, {4, "20001", "关键字"}, {4, "20001", "关键字"},
      {4, "20001", "关键字"},  // the count of the six more
      {5, "20001", "白名单"}, {5, "20001", "白名单"}, {5, "20001", "白名单"},
      {5, "20001", "白名单"},  // the count of the two more
      {6, "20001", ""},       {7, "20001", ""},       {8, "20001", ""},
      {9, "20001", ""},  // the count of the 47 more headings, from line 9 on
  };
  ASSERT_EQ(where(findings), expected);
  EXPECT_EQ(findings[3].problem,
            "and 6 more entries listed twice, not listed one by one (the first on line 4)");
  EXPECT_NE(findings[7].problem.find("2 more entries that are not QQ numbers"), std::string::npos);
  EXPECT_NE(findings[11].problem.find("47 more later appearances of the section"),
            std::string::npos);
}

TEST(ProfileCheckTest, ValuesAreLookedIntoUpToTheReadLimit) {
  // A keyword listed twice, the second time within the read limit or beyond it.
  const std::string filler(qunguan::kProfileValueLimit - 200, 'x');
  for (const bool beyond : {false, true}) {
    std::string list = "广告，" + filler + "，" + std::string(beyond ? 400 : 0, 'y') + "广告，";
    const std::vector<Finding> findings =
        check_profile(std::string(kAdmins) + "[20001]\r\n关键字=" + list + "\r\n");
    // Beyond the limit the list is cut: that is said once, and neither the second 广告 nor the
    // remains of the cut entry are looked at.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].problem.find(beyond ? "read limit" : "\"广告\" is listed twice"),
              std::string::npos)
        << findings[0].problem;
  }
}

TEST(ProfileCheckTest, LinesEndAndBlanksTrimAsTheModuleReadsThem) {
  static const char kNulInName[] = "[群管\0x]\n管理员=10001，\n";
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"lone CR line ends", "[群管]\r管理员=10001，\r[20001]\r关键字=广告，\r"},
      {"VT, FF and ^Z around names", "[群管]\v\n\f管理员\x1a=10001，\n"},
      {"a NUL ends a name", std::string(kNulInName, sizeof kNulInName - 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(where(check_profile(c.file)), std::vector<Where>()) << c.what;
  }
}

// A bad value in a group's section can be mended from the chat, and the fix says how; the
// [群管] defaults stay the owner's.
TEST(ProfileCheckTest, AGroupSettingsFixNamesTheChatCommand) {
  const std::vector<Finding> findings = check_profile(
      std::string(kAdmins) + "警告上限=0\r\n[20001]\r\n警告上限=11\r\n刷屏限制=5\r\n");
  ASSERT_EQ(where(findings),
            (std::vector<Where>{
                {3, "群管", "警告上限"}, {5, "20001", "警告上限"}, {6, "20001", "刷屏限制"}}));
  EXPECT_EQ(findings[0].fix.find("设置#"), std::string::npos) << findings[0].fix;
  EXPECT_NE(findings[1].fix.find("设置#警告上限#value#"), std::string::npos) << findings[1].fix;
  EXPECT_NE(findings[2].fix.find("设置#刷屏限制##"), std::string::npos) << findings[2].fix;
}

// 同音处理 with the module's own rules: in [群管] or a group, 警告 or 记录, nothing else.
TEST(ProfileCheckTest, TheHomophoneSettingIsKnown) {
  const std::vector<Finding> findings =
      check_profile(std::string(kAdmins) +
                    "同音处理=记录\r\n[20001]\r\n同音处理=警告\r\n"
                    "[20002]\r\n同音处理=只记\r\n");
  ASSERT_EQ(where(findings), (std::vector<Where>{{7, "20002", "同音处理"}}));
  EXPECT_NE(findings[0].problem.find("记录"), std::string::npos) << findings[0].problem;
  EXPECT_NE(findings[0].fix.find("设置#同音处理#"), std::string::npos) << findings[0].fix;
}

// A public suffix among the allowed links, written by hand, would allow every site under it: the
// check names it, in any letter case, and passes a site registered under one.
TEST(ProfileCheckTest, APublicSuffixAmongAllowedLinksIsNamed) {
  const std::vector<Finding> findings =
      check_profile(std::string(kAdmins) + "[20001]\r\n链接白名单=qq.com，COM.cn，\r\n" +
                    "[20002]\r\n链接白名单=taobao.com.cn，github.io，\r\n" +
                    "[20003]\r\n链接白名单=taobao.com.cn，example.github.io，\r\n");
  ASSERT_EQ(where(findings),
            (std::vector<Where>{{4, "20001", "链接白名单"}, {6, "20002", "链接白名单"}}));
  EXPECT_NE(findings[0].problem.find("COM.cn是公共后缀"), std::string::npos) << findings[0].problem;
  EXPECT_NE(findings[1].problem.find("github.io是公共后缀"), std::string::npos)
      << findings[1].problem;
}

}  // namespace
}  // namespace hostsim
