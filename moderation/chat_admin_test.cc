// The chat's administration commands through the keyword monitor on a store in memory, with the
// clock handed in: the warning taken back against the live offences, the record's lines, one
// save per command, and refused values that never reach the store. The replies of every command
// through the exports are in tests/chat_admin_cases.h.
#include "moderation/chat_admin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cqapi/recording_host.h"
#include "moderation/keyword_monitor.h"
#include "moderation/setting_rules.h"
#include "store/memory_store.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

constexpr const char* kGroup = "10001";

class Lines final : public ModerationRecord {
 public:
  void record(const RecordedAction& a) override {
    lines.push_back(std::string(a.action) + "|" + std::string(a.member) + "|" +
                    std::string(a.rule) + "|" + std::string(a.count) + "|" +
                    std::string(a.content));
  }
  std::optional<RecordEntry> last_of(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::vector<std::string> lines;
};

std::int64_t at(const char* local) {
  LocalDateTime t{};
  std::sscanf(local, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
  return *unix_seconds_of(t);
}

class ChatAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_admins("111，");
    store.set(kGroup, "关键字", "广告，");
  }
  std::string say(std::string_view content, std::string_view member = "111",
                  const char* now = "2026-03-10 12:00:00") {
    NoLocks locks(store);
    return std::string(keyword_monitor(locks, host, matchers, record,
                                       MessageMoment{nullptr, at(now) * 1000}, content, kGroup,
                                       member));
  }
  std::string stored(std::string_view key) {
    const std::string* value = store.find(kGroup, key);
    return value == nullptr ? "(none)" : *value;
  }
  MemoryStore store;
  RecordingHost host;
  KeywordMatchers matchers;
  Lines record;
};

// The latest live warning goes: without an expiry the count less one; with one, the offences
// the next warning would count, the newest time taken with it and the expired ones dropped.
TEST_F(ChatAdminTest, TakesBackTheLatestLiveWarning) {
  struct Case {
    const char* expiry;
    const char* count;
    const char* times;
    const char* reply;
    const char* count_after;
    const char* times_after;
  };
  const Case cases[] = {
      {"", "2", nullptr, "已撤销成员30003的一次警告，现在有1次警告", "1", "(none)"},
      {"", "1", nullptr, "已撤销成员30003的一次警告，现在有0次警告", "", "(none)"},
      {"", "", nullptr, "成员30003在本群没有警告", "", "(none)"},
      {"", "abc", nullptr, "成员30003在本群没有警告", "abc", "(none)"},
      // Times kept from an earlier expiry: the newest goes with the warning.
      {"", "2", "2026-03-01 08:00:00，2026-03-02 08:00:00，",
       "已撤销成员30003的一次警告，现在有1次警告", "1", "2026-03-01 08:00:00，"},
      {"7", "2", "2026-03-08 08:00:00，2026-03-09 08:00:00，",
       "已撤销成员30003的一次警告，现在有1次警告", "1", "2026-03-08 08:00:00，"},
      // One expired, one live: the live one goes, and the count says none is left.
      {"7", "2", "2026-03-01 08:00:00，2026-03-09 08:00:00，",
       "已撤销成员30003的一次警告，现在有0次警告", "", ""},
      {"7", "2", "2026-01-01 08:00:00，2026-02-01 08:00:00，", "成员30003在本群没有警告", "2",
       "2026-01-01 08:00:00，2026-02-01 08:00:00，"},
      // A count without times counts as live until the next offence.
      {"7", "2", "2026-03-09 08:00:00，", "已撤销成员30003的一次警告，现在有1次警告", "1", ""},
      {"7", "1", "", "已撤销成员30003的一次警告，现在有0次警告", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expiry) + " " + c.count);
    store = MemoryStore();
    SetUp();
    if (*c.expiry != '\0') store.set(kGroup, "警告有效天数", c.expiry);
    store.set(kGroup, "30003警告记录", c.count);
    if (c.times != nullptr) store.set(kGroup, "30003警告时间", c.times);
    EXPECT_EQ(say("撤销警告#30003#"), c.reply);
    EXPECT_EQ(stored("30003警告记录"), c.count_after);
    EXPECT_EQ(stored("30003警告时间"), c.times_after);
    EXPECT_LE(store.writes, 2);  // the count and its times, in one save of the file's store
  }
}

TEST_F(ChatAdminTest, EachChangeIsOneLineOfTheRecord) {
  store.set(kGroup, "30003警告记录", "2");
  say("设置#警告上限#5#");
  say("设置#例外词#+大麻烦#");
  say("设置#警告上限##");
  say("请撤销警告# 30003 #谢谢");
  say("查看设置#");         // a look changes nothing
  say("设置#警告上限#0#");  // refused: nothing
  const std::vector<std::string> expected = {
      "设置|111|警告上限||警告上限=5",
      "设置|111|例外词||例外词=+大麻烦",
      "设置|111|警告上限||警告上限=（原值：5）",
      "撤销警告|30003||1|管理员111：请撤销警告# 30003 #谢谢",
  };
  EXPECT_EQ(record.lines, expected);
}

TEST_F(ChatAdminTest, AFailedSaveChangesNothingAndSaysSo) {
  store.set(kGroup, "30003警告记录", "2");
  store.fail_writes = true;
  EXPECT_EQ(say("设置#警告上限#5#"), "保存失败，请检查群管.ini是否可写");
  EXPECT_EQ(say("撤销警告#30003#"), "保存失败，请检查群管.ini是否可写");
  EXPECT_EQ(stored("警告上限"), "(none)");
  EXPECT_EQ(stored("30003警告记录"), "2");
  const std::vector<std::string> expected = {
      "保存失败|111|警告上限||警告上限=5",
      "保存失败|30003||1|管理员111：撤销警告#30003#",
  };
  EXPECT_EQ(record.lines, expected);
}

// Values that would change the file's structure, or read back as something else, are refused
// before anything is written, whatever the setting's own rule says.
TEST_F(ChatAdminTest, ValuesThatWouldNotReadBackAsWrittenAreNeverWritten) {
  const char* values[] = {
      "5\r\n[群管]\r\n管理员=999",
      "5\n管理员=999",
      "大\r麻烦",
      "[群管]",
      "\"大麻烦\"",
      "'宽松'",
      "a\tb",
      "大麻\xB7",
  };
  for (const char* value : values) {
    EXPECT_FALSE(unstorable_value_problem(value).empty()) << value;
    for (const char* key : {"警告上限", "例外词", "匹配方式"}) {
      const std::string reply = say(std::string("设置#") + key + "#" + value + "#");
      EXPECT_EQ(reply.rfind("设置失败：", 0), 0u) << key << "=" << value << ": " << reply;
      EXPECT_EQ(say(std::string("设置#") + key + "#+" + value + "#").rfind("设置失败：", 0), 0u)
          << key << "=+" << value;
    }
  }
  EXPECT_EQ(store.writes, 0);
  EXPECT_TRUE(unstorable_value_problem("大麻烦，路口交通，").empty());
  EXPECT_FALSE(unstorable_value_problem(std::string(10238, 'a')).empty());
}

// A list the read may have cut is never written back: its end would be lost.
TEST_F(ChatAdminTest, AListAtTheReadLimitIsLeftAlone) {
  std::string long_list;
  while (long_list.size() < kStoreValueLimit + 100) long_list += "大麻烦，";
  store.set(kGroup, "例外词", long_list);
  for (const char* content : {"设置#例外词#+小麻烦#", "设置#例外词#-大麻烦#"}) {
    EXPECT_EQ(say(content), "设置失败：这个列表已到读取上限，只能在群管.ini里修改") << content;
  }
  EXPECT_EQ(store.writes, 0);
}

// The last item of a group's own list can go when the [群管] list does not bring it back.
TEST_F(ChatAdminTest, TheLastItemOfAnOwnListGoes) {
  store.set(kGroup, "链接白名单", "qq.com，");
  store.set(kAdminSection, "链接白名单", "example.org，");
  EXPECT_EQ(say("设置#链接白名单#-qq.com#"), "已从本群链接白名单中删除：qq.com");
  EXPECT_EQ(stored("链接白名单"), "");
  EXPECT_EQ(say("查看链接白名单#"), "本群链接白名单（共1个，全局设置）：example.org，");
}

// A command that is not an administrator's is a message like any other.
TEST_F(ChatAdminTest, OthersAreCheckedLikeAnyMessage) {
  store.set(kGroup, "30003警告记录", "1");
  EXPECT_EQ(say("设置#警告上限#1#", "30004"), "");
  EXPECT_EQ(say("撤销警告#30003#", "30003"), "");
  EXPECT_EQ(say("查看关键字#", "30004"), "");
  EXPECT_EQ(say("查看设置#广告", "30004"),
            "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群");
  EXPECT_EQ(stored("警告上限"), "(none)");
  EXPECT_EQ(stored("30003警告记录"), "1");
}

}  // namespace
}  // namespace qunguan
