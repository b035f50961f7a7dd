#include "moderation/keyword_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "cqapi/recording_host.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

constexpr const char* kGroup = "10001";

std::string warning(const char* keyword, const char* count) {
  return std::string("[name]你发送了非法内容：") + keyword + "已经被警告了" + count +
         "次，警告三次后将被踢出本群";
}

class KeywordMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override { store.set_admins("111，", "222，"); }
  std::string message(std::string_view content, std::string_view member) {
    return std::string(keyword_monitor(store, host, matchers, content, kGroup, member));
  }
  std::string count_of(std::string_view member) {
    const std::string* value = store.find(kGroup, std::string(member) + "警告记录");
    return value == nullptr ? "<missing>" : *value;
  }
  MemoryStore store;
  RecordingHost host;
  KeywordMatchers matchers;
};

TEST_F(KeywordMonitorTest, WarnsTwiceThenRemovesAndStartsAgain) {
  store.set(kGroup, "关键字", "广告，");
  EXPECT_EQ(message("买广告", "30003"), warning("广告", "1"));
  EXPECT_EQ(count_of("30003"), "1");
  EXPECT_EQ(message("广告", "30003"), warning("广告", "2"));
  EXPECT_EQ(message("广告位招租", "30003"), "[name]因为违反群规被踢了");
  EXPECT_EQ(host.kicks, (decltype(host.kicks){{kGroup, "30003"}})) << "group first, then member";
  EXPECT_EQ(count_of("30003"), "") << "the key stays with an empty value";
  EXPECT_EQ(message("广告", "30003"), warning("广告", "1"));
}

TEST_F(KeywordMonitorTest, OldCountDecidesTheNextStep) {
  struct Case {
    const char* old_count;  // nullptr: no key
    const char* new_count;  // nullptr: removed, count emptied
  };
  const Case cases[] = {
      {nullptr, "1"}, {"", "1"},      {"0", "1"},        {"abc", "1"},
      {"1", "2"},     {"2", nullptr}, {"2abc", nullptr}, {" 2", nullptr},
      {"7", nullptr}, {"-5", "-4"},   {"２", nullptr},
  };
  for (const Case& c : cases) {
    MemoryStore fresh;
    fresh.set(kGroup, "关键字", "x，");
    if (c.old_count != nullptr) fresh.set(kGroup, "9警告记录", c.old_count);
    RecordingHost kicked;
    const std::string reply(keyword_monitor(fresh, kicked, matchers, "x", kGroup, "9"));
    const std::string old = c.old_count == nullptr ? "<missing>" : c.old_count;
    if (c.new_count != nullptr) {
      EXPECT_EQ(reply, warning("x", c.new_count)) << old;
      EXPECT_EQ(*fresh.find(kGroup, "9警告记录"), c.new_count) << old;
      EXPECT_TRUE(kicked.kicks.empty()) << old;
    } else {
      EXPECT_EQ(reply, "[name]因为违反群规被踢了") << old;
      EXPECT_EQ(*fresh.find(kGroup, "9警告记录"), "") << old;
      EXPECT_EQ(kicked.kicks.size(), 1u) << old;
    }
  }
}

TEST_F(KeywordMonitorTest, KeywordScanTable) {
  struct Case {
    const char* keywords;
    const char* content;
    const char* matched;  // nullptr: no offence
  };
  const Case cases[] = {
      {"", "广告", nullptr},        {"广告，", "", nullptr},
      {"甲，乙，", "只有乙", "乙"}, {"甲，乙，", "乙和甲", "甲"},  // list order, not content order
      {"，，甲，", "甲", "甲"},                                    // empty items are skipped
      {"甲，，", "甲", "甲"},       {"ABC，", "abc", nullptr},     // letters compare exactly
      {"ABC，", "xABCx", "ABC"},    {"形，", "中文", nullptr},     // only at character starts
      {"甲，乙", "乙", "乙"},  // a hand-written last item still counts
  };
  for (const Case& c : cases) {
    MemoryStore fresh;
    fresh.set(kGroup, "关键字", c.keywords);
    RecordingHost none;
    const std::string reply(keyword_monitor(fresh, none, matchers, c.content, kGroup, "9"));
    if (c.matched == nullptr) {
      EXPECT_EQ(reply, "") << c.keywords << " / " << c.content;
      EXPECT_EQ(fresh.writes, 0) << "no count touched: " << c.content;
    } else {
      EXPECT_EQ(reply, warning(c.matched, "1")) << c.keywords << " / " << c.content;
    }
  }
}

TEST_F(KeywordMonitorTest, EuroSignBeforeAKeywordHidesNothing) {
  // "€" is the one byte 0x80 in code page 936, and 0xFF is a character of its own too: the
  // keyword after them starts a character and is seen.
  store.set(kGroup, "关键字", "广告，");
  for (const char* content : {"€广告", "\xFF广告", "€€广告", "a€广告", "€x广告", "€中广告"}) {
    store.set(kGroup, "9警告记录", "");
    EXPECT_EQ(message(content, "9"), warning("广告", "1")) << content;
  }
  // After "€" the walk stays in step with the two-byte characters: '形' (D0 CE) spans two
  // characters of '中文' (D6 D0 CE C4) and is no match.
  store.set(kGroup, "关键字", "形，");
  EXPECT_EQ(message("€中文", "9"), "");
}

TEST_F(KeywordMonitorTest, WhitelistedSendersAreNeverChecked) {
  store.set(kGroup, "关键字", "广告，");
  store.set(kGroup, "白名单", "111，1234， 555\t，");
  EXPECT_EQ(message("广告", "1234"), "");
  EXPECT_EQ(message("广告", "555"), "") << "spaces and tabs around an entry are ignored";
  EXPECT_EQ(message("广告", "111"), "") << "an administrator on the whitelist";
  EXPECT_EQ(store.writes, 0);
  // Whole entries only: 23 is not exempt because '1234' is listed.
  EXPECT_EQ(message("广告", "23"), warning("广告", "1"));
  // An administrator who is not on the whitelist is warned like anyone else.
  EXPECT_EQ(message("广告", "222"), warning("广告", "1"));
}

TEST_F(KeywordMonitorTest, ClearWarningsCommand) {
  store.set(kGroup, "关键字", "广告，");
  store.set(kGroup, "30003警告记录", "2");
  // An administrator's command is not checked for keywords, even when it holds one.
  EXPECT_EQ(message("清空警告#30003#广告", "111"), "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(count_of("111"), "<missing>");
  store.set(kGroup, "30003警告记录", "2");
  // An administrator clears it, wherever the command stands in the message.
  EXPECT_EQ(message("请清空警告#30003#谢谢", "111"), "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(count_of("30003"), "");
  // The first command and the next "#" after it decide the target; white space is trimmed.
  store.set(kGroup, "40004警告记录", "1");
  EXPECT_EQ(message("清空警告# 40004 #清空警告#50005#", "222"),
            "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(count_of("40004"), "");
  // A member without a count has nothing to clear: no key is written for him.
  const int writes = store.writes;
  EXPECT_EQ(message("清空警告#60006#", "222"), "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(count_of("60006"), "<missing>");
  EXPECT_EQ(store.writes, writes);
  EXPECT_EQ(count_of("50005"), "<missing>");
  EXPECT_TRUE(host.kicks.empty());
}

TEST_F(KeywordMonitorTest, ClearWarningsCommandIsNoWayPastTheCheckForOthers) {
  // Anyone but an administrator who puts "清空警告#" into a message is checked like anyone else:
  // an offence gets its warning or removal, and only a message without one gets the refusal.
  struct Case {
    const char* content;
    const char* member;
    const char* old_count;  // nullptr: no key
    const char* reply;      // nullptr: the warning naming 广告 and new_count
    const char* new_count;  // nullptr: unchanged
    bool kicked;
  };
  const std::string refused = "你又不是管理，清空你妹啊";
  const Case cases[] = {
      {"清空警告#30003#广告", "30003", nullptr, nullptr, "1", false},
      {"广告清空警告#", "30003", "1", nullptr, "2", false},
      {"清空警告#30003#广告", "30003", "2", "[name]因为违反群规被踢了", "", true},
      {"清空警告#30003#", "30003", "2", refused.c_str(), nullptr, false},
      {"清空警告#30003#广告", "555", nullptr, refused.c_str(), nullptr, false},  // whitelisted
  };
  for (const Case& c : cases) {
    MemoryStore fresh;
    fresh.set_admins("111，", "222，");
    fresh.set(kGroup, "关键字", "广告，");
    fresh.set(kGroup, "白名单", "555，");
    const std::string key = std::string(c.member) + "警告记录";
    if (c.old_count != nullptr) fresh.set(kGroup, key, c.old_count);
    RecordingHost kicked;
    const std::string reply(keyword_monitor(fresh, kicked, matchers, c.content, kGroup, c.member));
    EXPECT_EQ(reply, c.reply != nullptr ? std::string(c.reply) : warning("广告", c.new_count))
        << c.content;
    const std::string* count = fresh.find(kGroup, key);
    if (c.new_count == nullptr) {
      EXPECT_EQ(fresh.writes, 0) << c.content;
    } else {
      ASSERT_NE(count, nullptr) << c.content;
      EXPECT_EQ(*count, c.new_count) << c.content;
    }
    EXPECT_EQ(kicked.kicks.size(), c.kicked ? 1u : 0u) << c.content;
  }
}

TEST_F(KeywordMonitorTest, ClearWarningsNeedsANumber) {
  for (const char* content : {"清空警告#111", "清空警告##", "清空警告#abc#", "清空警告#1 2#",
                              "清空警告#  #", "清空警告#１x#"}) {
    EXPECT_EQ(message(content, "111"), "请输入正确格式：清空警告#QQ号#") << content;
  }
  EXPECT_EQ(store.writes, 0);
  EXPECT_EQ(store.find(kGroup, "警告记录"), nullptr) << "no bare key is ever written";
  // Full-width digits are the number they stand for, as in every command that takes one.
  store.set(kGroup, "30012警告记录", "2");
  EXPECT_EQ(message("清空警告#３００１２#", "111"), "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(*store.find(kGroup, "30012警告记录"), "");
  EXPECT_EQ(message("清空警告#111", "30003"), "你又不是管理，清空你妹啊");
}

TEST_F(KeywordMonitorTest, FailedClearIsReported) {
  store.set(kGroup, "30003警告记录", "2");
  store.fail_writes = true;
  EXPECT_EQ(message("清空警告#30003#", "111"), "保存失败，请检查群管.ini是否可写");
}

TEST_F(KeywordMonitorTest, RemovalIsReportedEvenIfTheCountCannotBeWritten) {
  // The count writes of an offence are not checked: the member is still warned and removed.
  store.set(kGroup, "关键字", "广告，");
  store.set(kGroup, "30003警告记录", "2");
  store.fail_writes = true;
  EXPECT_EQ(message("广告", "30003"), "[name]因为违反群规被踢了");
  EXPECT_EQ(host.kicks.size(), 1u);
}

TEST_F(KeywordMonitorTest, CountThatCannotBeSavedIsReportedOnTheDiagnosticChannel) {
  // Unnoticed, a count that is never saved warns the offender "1次" forever. The reply stays the
  // warning; the operator learns of it with the store's path and the system's error text.
  store.set(kGroup, "关键字", "广告，");
  store.name = "/srv/bot/群管.ini";
  store.fail_writes = true;
  store.fail_errno = EACCES;
  reset_problem_reports();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(message("广告", "30003"), warning("广告", "1"));
  EXPECT_EQ(message("广告", "30004"), warning("广告", "1")) << "reported at most once a minute";
  const std::string channel = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(channel, "qunguan: warning count of 30003 in group 10001 not saved: " +
                         std::string("/srv/bot/群管.ini: ") + std::strerror(EACCES) + "\n");

  // A saved count reports nothing.
  store.fail_writes = false;
  reset_problem_reports();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(message("广告", "30005"), warning("广告", "1"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  reset_problem_reports();
}

// A count that cannot be saved still counts while the host runs: the member's next offence
// starts from it, the threshold removes, and it reaches the file with the first save that
// succeeds again. Each case is a script of messages on one load of the module (one NoLocks).
TEST(UnsavedCounts, CountStillCountsAndIsWrittenOnceTheFileCanBeWritten) {
  struct Step {
    bool fail_writes;
    const char* content;
    const char* member;
    const char* reply;  // "w1", "w2": the keyword warning with that count; "kick"; or the text
  };
  struct Case {
    const char* name;
    const char* expiry;  // 警告有效天数, or null
    std::vector<Step> steps;
    // The stored values at the end: "<member>警告记录" (or any key) and its value; "<missing>"
    // for a key never written.
    std::vector<std::pair<const char*, const char*>> stored;
  };
  const Case cases[] = {
      {"three unsaved offences remove",
       nullptr,
       {{true, "广告", "30003", "w1"},
        {true, "广告", "30003", "w2"},
        {true, "广告", "30003", "kick"},
        {false, "广告", "30003", "w1"}},
       {{"30003警告记录", "1"}}},
      {"a saved offence of another member writes the kept count",
       nullptr,
       {{true, "广告", "30003", "w1"}, {false, "广告", "30004", "w1"}},
       {{"30003警告记录", "1"}, {"30004警告记录", "1"}}},
      {"the file count is not the base while a kept one exists",
       nullptr,
       {{true, "广告", "30006", "w2"}, {true, "广告", "30006", "kick"}},
       {{"30006警告记录", "1"}}},
      {"an administrator's command writes the kept count first",
       nullptr,
       {{true, "广告", "30003", "w1"},
        {true, "广告", "30003", "w2"},
        {false, "查看设置#", "111", nullptr}},
       {{"30003警告记录", "2"}}},
      {"a cleared count forgets the kept one",
       nullptr,
       {{true, "广告", "30003", "w1"},
        {true, "清空警告#30003#", "111", "保存失败，请检查群管.ini是否可写"},
        {false, "清空警告#30003#", "111", "尊敬的管理员[name],该成员警告已清空"},
        {false, "广告", "30003", "w1"}},
       {{"30003警告记录", "1"}}},
      {"the query answers the kept count",
       nullptr,
       {{true, "广告", "30003", "w1"},
        {true, "广告", "30003", "w2"},
        {true, "查询警告#30003#", "111", "#2"}},
       {{"30003警告记录", "<missing>"}}},
      {"with an expiry the times are kept and written with the count",
       "7",
       {{true, "广告", "30003", "w1"},
        {true, "广告", "30003", "w2"},
        {false, "广告", "30004", "w1"}},
       {{"30003警告记录", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore store;
    store.set_admins("111，");
    store.set(kGroup, "关键字", "广告，");
    store.set(kGroup, "30006警告记录", "1");
    if (c.expiry != nullptr) store.set(kGroup, "警告有效天数", c.expiry);
    RecordingHost host;
    KeywordMatchers matchers;
    NoLocks locks(store);
    std::size_t kicks = 0;
    for (const Step& step : c.steps) {
      store.fail_writes = step.fail_writes;
      const std::string reply(keyword_monitor(locks, host, matchers,
                                              MessageMoment{nullptr, policy_clock_ms()},
                                              step.content, kGroup, step.member));
      SCOPED_TRACE(std::string(step.content) + " from " + step.member);
      if (step.reply == nullptr) continue;
      const std::string expected(step.reply);
      if (expected == "kick") {
        EXPECT_EQ(reply, "[name]因为违反群规被踢了");
        EXPECT_EQ(host.kicks.size(), ++kicks);
      } else if (expected == "w1" || expected == "w2") {
        EXPECT_EQ(reply, warning("广告", expected == "w1" ? "1" : "2"));
      } else if (expected[0] == '#') {
        EXPECT_NE(reply.find("有" + expected.substr(1) + "次警告"), std::string::npos) << reply;
      } else {
        EXPECT_EQ(reply, expected);
      }
    }
    EXPECT_EQ(host.kicks.size(), kicks) << "no other removal";
    for (const auto& [key, value] : c.stored) {
      const std::string* stored = store.find(kGroup, key);
      EXPECT_EQ(stored == nullptr ? "<missing>" : *stored, value) << key;
    }
    if (c.expiry != nullptr) {
      const std::string* times = store.find(kGroup, "30003警告时间");
      ASSERT_NE(times, nullptr);
      EXPECT_EQ(std::count(times->begin(), times->end(), '-'), 4) << "two dates: " << *times;
    }
  }
}

// A store that has gone while the host runs (missing, or a folder): an administrator seen before
// gets a reply in words at each command; a member never seen as one, or a store that can be read
// and no longer names the member, gets what anyone else gets.
TEST(UnavailableStore, AdministratorsSeenBeforeAreToldInWords) {
  const std::string unavailable = "读取失败，请检查群管.ini是否存在、是否可读";
  struct Case {
    const char* content;
    const char* member;
    ModerationStore::Access access;
    bool admins_listed;  // the store still names 111
    const char* reply;   // null: the reply differs from the unavailable one
  };
  const Case cases[] = {
      {"设置#警告上限#5#", "111", ModerationStore::Access::kMissing, false, unavailable.c_str()},
      {"查看设置#", "111", ModerationStore::Access::kUnusable, false, unavailable.c_str()},
      {"清空警告#30003#", "111", ModerationStore::Access::kMissing, false, unavailable.c_str()},
      {"查询警告#30003#", "111", ModerationStore::Access::kMissing, false, unavailable.c_str()},
      {"撤销警告#30003#", "111", ModerationStore::Access::kUnusable, false, unavailable.c_str()},
      {"查看设置#", "30003", ModerationStore::Access::kMissing, false, ""},
      {"你好", "111", ModerationStore::Access::kMissing, false, ""},
      // Readable, and no longer an administrator: forgotten, and no reply.
      {"查看设置#", "111", ModerationStore::Access::kReadable, false, ""},
      // Readable and still one: the command is answered.
      {"查看设置#", "111", ModerationStore::Access::kReadable, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " from " + c.member);
    MemoryStore store;
    store.set_admins("111，");
    RecordingHost host;
    KeywordMatchers matchers;
    NoLocks locks(store);
    const MessageMoment moment{nullptr, policy_clock_ms()};
    ASSERT_NE(
        std::string(keyword_monitor(locks, host, matchers, moment, "查看设置#", kGroup, "111")),
        "");
    if (!c.admins_listed) store.set_admins("");
    store.access = c.access;
    const std::string reply(
        keyword_monitor(locks, host, matchers, moment, c.content, kGroup, c.member));
    if (c.reply == nullptr) {
      EXPECT_NE(reply, unavailable);
      EXPECT_NE(reply, "");
    } else {
      EXPECT_EQ(reply, c.reply);
    }
    if (c.access == ModerationStore::Access::kReadable && !c.admins_listed) {
      store.access = ModerationStore::Access::kMissing;
      EXPECT_EQ(
          std::string(keyword_monitor(locks, host, matchers, moment, c.content, kGroup, c.member)),
          "")
          << "forgotten once a readable store did not name it";
    }
    EXPECT_EQ(store.writes, 0);
  }
}

TEST_F(KeywordMonitorTest, ListCutAtTheStoreLimitLosesOnlyItsUnfinishedLastEntry) {
  // A list read back at exactly the limit may have been cut: its last entry, with no "，" after
  // it, may be the front of a longer keyword and must not be matched.
  // The stored list was '<filler>，甲，广告商，', cut in the middle of its last entry.
  const std::string keywords = std::string(10229, 'z') + "，甲，广告";
  ASSERT_EQ(keywords.size(), 10239u);
  store.set(kGroup, "关键字", keywords);
  EXPECT_EQ(message("广告", "30003"), "");
  EXPECT_EQ(message("甲", "30003"), warning("甲", "1"));

  store.set(kGroup, "白名单", std::string(10239 - 7, '9') + "，" + "30003");
  EXPECT_EQ(message("甲", "30003"), warning("甲", "2")) << "a cut whitelist entry exempts no one";

  // Cut inside a two-byte character, a read ends one byte early: 10238 bytes.
  store.set(kGroup, "关键字", std::string(10228, 'z') + "，甲，广告");
  EXPECT_EQ(message("广告", "30004"), "");
  // A shorter list is whole: its last item counts even without a separator after it.
  store.set(kGroup, "关键字", std::string(10227, 'z') + "，甲，广告");
  EXPECT_EQ(message("广告", "30004"), warning("广告", "1"));
}

}  // namespace
}  // namespace qunguan
