// The lines that the keyword monitor and the list commands hand to the moderation record, and
// the warning query that reads them back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "cqapi/recording_host.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "record/moderation_record.h"
#include "record/record_file.h"
#include "store/memory_store.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

namespace fs = std::filesystem;
// The group every fixture test acts in; SetUp gives it the single keyword 广告 and names 111 as an
// administrator.
constexpr const char* kGroup = "10001";

// Every action handed over, in order; last_of answers from a list the test sets.
class MemoryRecord final : public ModerationRecord {
 public:
  // One handed-over action with only the columns compared here (action, group, member, rule,
  // count, content), so whole expected lists can be checked with one EXPECT_EQ.
  struct Line {
    std::string action, group, member, rule, count, content;
    bool operator==(const Line& o) const {
      return action == o.action && group == o.group && member == o.member && rule == o.rule &&
             count == o.count && content == o.content;
    }
  };
  // Copies each column into a std::string of its own, so the lines can be kept and compared after
  // the call returns.
  void record(const RecordedAction& a) override {
    lines.push_back({std::string(a.action), std::string(a.group), std::string(a.member),
                     std::string(a.rule), std::string(a.count), std::string(a.content)});
  }
  // Notes each query as "group/member" in asked and returns whatever the test put in last, whoever
  // is asked about.
  std::optional<RecordEntry> last_of(std::string_view group, std::string_view member) override {
    asked.emplace_back(std::string(group) + "/" + std::string(member));
    return last;
  }
  std::vector<Line> lines;
  std::vector<std::string> asked;
  std::optional<RecordEntry> last;
};

// Lets gtest show a mismatched Line as its six columns joined by "|".
void PrintTo(const MemoryRecord::Line& l, std::ostream* os) {
  *os << l.action << "|" << l.group << "|" << l.member << "|" << l.rule << "|" << l.count << "|"
      << l.content;
}

// Each test gets a fresh store, host, matchers and record; monitor feeds all four to
// keyword_monitor for kGroup and returns the reply as a std::string.
class RecordedActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_admins("111，");
    store.set(kGroup, "关键字", "广告，");
  }
  std::string monitor(std::string_view content, std::string_view member) {
    return std::string(keyword_monitor(store, host, matchers, record, content, kGroup, member));
  }
  MemoryStore store;
  RecordingHost host;
  KeywordMatchers matchers;
  MemoryRecord record;
};

// Three hits from one member count up: 买广告 and 广告 are warnings 1 and 2, and 广告位 as the third
// becomes 踢出 with count 3. List commands record the administrator as member and the keyword or
// number as rule.
TEST_F(RecordedActionsTest, EachActionWritesOneLineWithItsColumns) {
  monitor("你好", "30003");  // clean: nothing
  monitor("买广告", "30003");
  monitor("广告", "30003");
  monitor("广告位", "30003");
  monitor("清空警告#30003#", "111");
  keyword_admin(store, record, "+代练", kGroup, "111");
  keyword_admin(store, record, "-代练", kGroup, "111");
  whitelist_admin(store, record, "+40004", kGroup, "111");
  whitelist_admin(store, record, "-40004", kGroup, "111");
  keyword_admin(store, record, "+代练", kGroup, "30003");  // refused: nothing
  const std::vector<MemoryRecord::Line> expected = {
      {"警告", kGroup, "30003", "广告", "1", "买广告"},
      {"警告", kGroup, "30003", "广告", "2", "广告"},
      {"踢出", kGroup, "30003", "广告", "3", "广告位"},
      {"清空警告", kGroup, "30003", "", "", "管理员111：清空警告#30003#"},
      {"添加关键字", kGroup, "111", "代练", "", "+代练"},
      {"删除关键字", kGroup, "111", "代练", "", "-代练"},
      {"添加白名单", kGroup, "111", "40004", "", "+40004"},
      {"删除白名单", kGroup, "111", "40004", "", "-40004"},
  };
  EXPECT_EQ(record.lines, expected);
}

// With 禁止链接=1 a link is an offence on its own, recorded with the rule 链接 although 链接 is no
// keyword.
TEST_F(RecordedActionsTest, AnOffenceOfThePolicyNamesItsKind) {
  store.set(kGroup, "禁止链接", "1");
  monitor("看这里 http://example.com/x", "30003");
  ASSERT_EQ(record.lines.size(), 1u);
  EXPECT_EQ(record.lines[0], (MemoryRecord::Line{"警告", kGroup, "30003", "链接", "1",
                                                 "看这里 http://example.com/x"}));
}

// The peeking host reads the record's size inside kick_group, so a value of 1 there shows the 踢出
// line was already written when the host was asked to remove the member.
TEST_F(RecordedActionsTest, TheRemovalLineIsWrittenBeforeTheHostIsCalled) {
  // A host that looks at the record when it is asked to remove someone.
  struct PeekingHost final : HostApi {
    MemoryRecord* record;
    std::size_t lines_at_call = 0;
    void kick_group(const GbkText&, const GbkText&) override {
      lines_at_call = record->lines.size();
    }
  } peeking;
  peeking.record = &record;
  // A stored count of 2 makes this hit the third, the one that removes the member.
  store.set(kGroup, "30003警告记录", "2");
  keyword_monitor(store, peeking, matchers, record, "广告", kGroup, "30003");
  ASSERT_EQ(record.lines.size(), 1u);
  EXPECT_EQ(peeking.lines_at_call, 1u);
}

// Every store write fails: the monitor still gives its usual warning reply with count 1, the
// keyword command replies with the save-failed text, and both record 保存失败 in place of their action
// while keeping rule, count and content.
TEST_F(RecordedActionsTest, AChangeThatCannotBeSavedIsRecordedAsSuch) {
  reset_problem_reports();
  store.fail_writes = true;
  EXPECT_EQ(monitor("广告", "30003"),
            "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群");
  EXPECT_EQ(std::string(keyword_admin(store, record, "+代练", kGroup, "111")),
            "保存失败，请检查群管.ini是否可写");
  const std::vector<MemoryRecord::Line> expected = {
      {"保存失败", kGroup, "30003", "广告", "1", "广告"},
      {"保存失败", kGroup, "111", "代练", "", "+代练"},
  };
  EXPECT_EQ(record.lines, expected);
}

// Each case sets what last_of answers and clears the lines first. Spaces around the number and
// text around the command are accepted, a number that is not digits or is missing gets the format
// reply, and a non-administrator's query is handled as an ordinary message, so 50005's 广告 earns a
// warning.
TEST_F(RecordedActionsTest, WarningQuery) {
  store.set(kGroup, "30003警告记录", "2");
  const RecordEntry last{"2026-12-12 18:00:05", kGroup, "30003", "警告", "代练", "2", "x"};
  const RecordEntry cleared{"2026-12-12 18:10:00", kGroup, "30003", "清空警告", "", "", "x"};
  struct Case {
    const char* content;
    const char* sender;
    std::optional<RecordEntry> last;
    const char* reply;
  };
  const Case cases[] = {
      {"查询警告#30003#", "111", last,
       "成员30003在本群有2次警告，最近一次：2026-12-12 18:00:05 警告（代练）"},
      {"请帮我查询警告# 30003 #谢谢", "111", last,
       "成员30003在本群有2次警告，最近一次：2026-12-12 18:00:05 警告（代练）"},
      {"查询警告#30003#", "111", cleared,
       "成员30003在本群有2次警告，最近一次：2026-12-12 18:10:00 清空警告"},
      {"查询警告#40004#", "111", std::nullopt, "成员40004在本群有0次警告，近两个月没有记录"},
      {"查询警告#abc#", "111", last, "请输入正确格式：查询警告#QQ号#"},
      {"查询警告#", "111", last, "请输入正确格式：查询警告#QQ号#"},
      {"查询警告#30003#", "30003", last, ""},  // a member's query is no command
      {"查询警告#30003#广告", "50005", last,
       "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群"},
  };
  for (const Case& c : cases) {
    record.last = c.last;
    record.lines.clear();
    EXPECT_EQ(monitor(c.content, c.sender), c.reply) << c.content << " from " << c.sender;
  }
  EXPECT_EQ(*store.find(kGroup, "30003警告记录"), "2") << "a query changes no count";
}

// How each hit matched is handed over beside its rule; an administrator's trial hands over
// nothing and writes nothing.
TEST(RecordedExplanations, EachHitSaysWhatMatchedAndHow) {
  // Keeps the how and matched columns that MemoryRecord drops; last_of always answers with
  // nothing.
  struct HowRecord final : ModerationRecord {
    void record(const RecordedAction& a) override {
      lines.push_back(std::string(a.action) + "|" + std::string(a.rule) + "|" +
                      std::string(a.count) + "|" + std::string(a.how) + "|" +
                      std::string(a.matched));
    }
    std::optional<RecordEntry> last_of(std::string_view, std::string_view) override {
      return std::nullopt;
    }
    std::vector<std::string> lines;
  };
  MemoryStore store;
  store.set_admins("111，");
  store.set(kGroup, "关键字", "代练，");
  // Both groups match by pinyin; 10002 also sets 同音处理=记录, under which a homophone hit is recorded
  // as 只记录 but neither warned nor counted.
  store.set(kGroup, "匹配方式", "拼音");
  store.set(kGroup, "禁止链接", "1");
  store.set("10002", "关键字", "代练，");
  store.set("10002", "匹配方式", "拼音");
  store.set("10002", "同音处理", "记录");
  RecordingHost host;
  KeywordMatchers matchers;
  HowRecord record;
  const auto monitor = [&](std::string_view group, std::string_view content,
                           std::string_view member) {
    return std::string(keyword_monitor(store, host, matchers, record, content, group, member));
  };
  // A 测试#…# message from administrator 111 is a trial: the reply explains the match, and the
  // checks below show no line handed over and no store write.
  EXPECT_EQ(monitor(kGroup, "测试#带练#", "111"),
            "测试结果：会警告，命中关键字“代练”（谐音：带练）");
  EXPECT_EQ(monitor("10002", "测试#dai练#", "111"),
            "测试结果：只记录，不警告不计数，命中关键字“代练”（拼音：dai练），本群同音处理=记录");
  EXPECT_TRUE(record.lines.empty());
  EXPECT_EQ(store.writes, 0);
  // Five hits, each matched a different way: exactly, by homophone (谐音), by pinyin (拼音), loosely
  // across a line break (宽松), and a link by its domain.
  monitor(kGroup, "代练", "30001");
  monitor(kGroup, "找带练", "30002");
  monitor(kGroup, "DAI练", "30003");
  monitor(kGroup, "代\r\n练", "30004");
  monitor(kGroup, "看 http://example.com/x", "30005");
  // In 10002 the homophone hit gets no reply, an 只记录 line with an empty count, and no stored
  // warning count, as the last check shows.
  EXPECT_EQ(monitor("10002", "找带练", "30006"), "");
  const std::vector<std::string> expected = {
      "警告|代练|1||代练",  // as written: the record adds nothing
      "警告|代练|1|谐音|带练",     "警告|代练|1|拼音|DAI练",
      "警告|代练|1|宽松|代\r\n练", "警告|链接|1|域名|example.com",
      "只记录|代练||谐音|带练",
  };
  EXPECT_EQ(record.lines, expected);
  EXPECT_EQ(store.find("10002", "30006警告记录"), nullptr);
}

}  // namespace
}  // namespace qunguan
