/*
 * Tests the record of moderation actions at three levels. A MemoryRecord catches what
 * keyword_monitor and the list commands hand over. Pure helpers cover retention and the two record
 * settings. FileRecord writes real month files in a temporary folder. The first fixture checks
 * which actions give a line and with which columns, the order against the host's removal call, the
 * failed-save case and the warning query. The file fixture checks the single header, line counts,
 * last_of, switching off, the once-a-minute problem report and the removal of expired month files.
 */
#include "moderation/moderation_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "host/recording_host.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "moderation/memory_store.h"
#include "moderation/record_file.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

namespace fs = std::filesystem;
constexpr const char* kGroup = "10001";

// Every action handed over, in order; last_of answers from a list the test sets.
class MemoryRecord final : public ModerationRecord {
 public:
  // One recorded action copied into owned strings, so a whole expected vector can be compared with
  // == and printed.
  struct Line {
    std::string action, group, member, rule, count, content;
    bool operator==(const Line& o) const {
      return action == o.action && group == o.group && member == o.member && rule == o.rule &&
             count == o.count && content == o.content;
    }
  };
  // Keeps every column, empty rule or count included, in the order the calls arrive.
  void record(const RecordedAction& a) override {
    lines.push_back({std::string(a.action), std::string(a.group), std::string(a.member),
                     std::string(a.rule), std::string(a.count), std::string(a.content)});
  }
  // Notes each group/member pair asked about and answers with whatever the test put in last,
  // whatever the arguments. last stays nullopt until a test sets it.
  std::optional<RecordEntry> last_of(std::string_view group, std::string_view member) override {
    asked.emplace_back(std::string(group) + "/" + std::string(member));
    return last;
  }
  std::vector<Line> lines;
  std::vector<std::string> asked;
  std::optional<RecordEntry> last;
};

// Lets gtest print a Line as its columns joined by "|" when an expectation on lines fails.
void PrintTo(const MemoryRecord::Line& l, std::ostream* os) {
  *os << l.action << "|" << l.group << "|" << l.member << "|" << l.rule << "|" << l.count << "|"
      << l.content;
}

class RecordedActionsTest : public ::testing::Test {
 protected:
  // Each test starts with 111 as the only administrator and 广告 as the group's one keyword; the
  // monitor calls below rely on both.
  void SetUp() override {
    store.set_admins("111，");
    store.set(kGroup, "关键字", "广告，");
  }
  // Runs the monitor for `member` in kGroup with this fixture's store, host, matchers and record,
  // and returns the reply as a string.
  std::string monitor(std::string_view content, std::string_view member) {
    return std::string(keyword_monitor(store, host, matchers, record, content, kGroup, member));
  }
  MemoryStore store;
  RecordingHost host;
  KeywordMatchers matchers;
  MemoryRecord record;
};

// Clean messages and refused commands leave no line. The expected lines trace the count: 买广告 and
// 广告 are offences 1 and 2, and 广告位 is the third, which at the default threshold is a removal (踢出)
// with count 3. Administrator commands carry the administrator as member, the item as rule and no
// count.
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

// With 禁止链接 at 1 a link is an offence of its own kind, recorded with 链接 standing where a keyword
// would.
TEST_F(RecordedActionsTest, AnOffenceOfThePolicyNamesItsKind) {
  store.set(kGroup, "禁止链接", "1");
  monitor("看这里 http://example.com/x", "30003");
  ASSERT_EQ(record.lines.size(), 1u);
  EXPECT_EQ(record.lines[0], (MemoryRecord::Line{"警告", kGroup, "30003", "链接", "1",
                                                 "看这里 http://example.com/x"}));
}

// The peeking host counts the record's lines at the moment kick_group is called. A stored count of
// 2 makes the next 广告 the third offence, so one line already present at that call shows the record
// is written first.
TEST_F(RecordedActionsTest, TheRemovalLineIsWrittenBeforeTheHostIsCalled) {
  // A host that looks at the record when it is asked to remove someone.
  struct PeekingHost final : HostApi {
    MemoryRecord* record;
    std::size_t lines_at_call = 0;
    // Only kick_group is overridden here.
    void kick_group(const GbkText&, const GbkText&) override {
      lines_at_call = record->lines.size();
    }
  } peeking;
  peeking.record = &record;
  store.set(kGroup, "30003警告记录", "2");
  keyword_monitor(store, peeking, matchers, record, "广告", kGroup, "30003");
  ASSERT_EQ(record.lines.size(), 1u);
  EXPECT_EQ(peeking.lines_at_call, 1u);
}

// With every store write failing, the member's reply still announces warning 1, but the record
// line says 保存失败 instead of 警告. The administrator's reply names the failed save, and its line
// keeps the rule and the content. Problem reports are reset first, because a report within the
// last minute would be held back.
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

// 查询警告 is read by the monitor. An administrator gets the stored count and the last recorded entry,
// with its rule in brackets when it has one. The command is found anywhere in the message, and
// spaces around the number are trimmed. A sender who is not an administrator gets no command, and
// a message that also holds a keyword is handled as an offence.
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
    // Each case sets what last_of answers and clears the lines before the monitor runs.
    record.last = c.last;
    record.lines.clear();
    EXPECT_EQ(monitor(c.content, c.sender), c.reply) << c.content << " from " << c.sender;
  }
  EXPECT_EQ(*store.find(kGroup, "30003警告记录"), "2") << "a query changes no count";
}

// expired_record_files gets the names, the current year and month, and the number of months to
// keep. At keep 12 the current month and the eleven before it stay, so only the two older files
// expire; keep 13 keeps one more. A month after the current one never expires, and keep 0 expires
// nothing. Names not in the exact four-digit-year, two-digit-month .csv form, or with a month out
// of range, are never returned.
TEST(RecordRetentionTest, ExpiredFiles) {
  const std::vector<std::string> names = {"2025-11.csv", "2025-12.csv", "2026-01.csv",
                                          "2026-12.csv", "2027-01.csv", "notes.csv",
                                          "2025-1.csv",  "2024-13.csv", "2020-01.csv.bak"};
  struct Case {
    int keep;
    std::vector<std::string> expired;
  };
  const Case cases[] = {
      {12, {"2025-11.csv", "2025-12.csv"}},
      {13, {"2025-11.csv"}},
      {1, {"2025-11.csv", "2025-12.csv", "2026-01.csv"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expired_record_files(names, 2026, 12, c.keep), c.expired) << c.keep;
  }
}

// An absent or unreadable 记录日志 counts as enabled; only a value reading 0 after trimming switches
// it off ("00" does not). 日志保留月数 is taken from 0 to 1200 and is otherwise 12. The *_problem
// helpers return empty for a valid value and a message for any other.
TEST(RecordSettingsTest, ValuesAndTheirProblems) {
  struct Case {
    const char* enabled;  // nullptr: absent
    const char* keep;
    bool is_enabled;
    int keep_months;
  };
  const Case cases[] = {
      {nullptr, nullptr, true, 12}, {"0", "3", false, 3},     {" 0 ", "0", false, 0},
      {"1", "1200", true, 1200},    {"no", "1201", true, 12}, {"", "-1", true, 12},
      {"00", "abc", true, 12},
  };
  for (const Case& c : cases) {
    // A fresh store for each case, so one case's settings do not carry into the next.
    MemoryStore store;
    if (c.enabled) store.set(kAdminSection, "记录日志", c.enabled);
    if (c.keep) store.set(kAdminSection, "日志保留月数", c.keep);
    EXPECT_EQ(record_enabled(store), c.is_enabled) << (c.enabled ? c.enabled : "(none)");
    EXPECT_EQ(record_keep_months(store), c.keep_months) << (c.keep ? c.keep : "(none)");
  }
  for (const char* valid : {"0", "1", " 1 "}) EXPECT_EQ(record_enabled_problem(valid), "");
  for (const char* bad : {"2", "yes", ""}) EXPECT_NE(record_enabled_problem(bad), "") << bad;
  for (const char* valid : {"0", "12", "1200"}) EXPECT_EQ(record_keep_months_problem(valid), "");
  for (const char* bad : {"-1", "1201", "十二", "1.5"}) {
    EXPECT_NE(record_keep_months_problem(bad), "") << bad;
  }
}

// The month files themselves, in a folder of the test's own.
class FileRecordTest : public ::testing::Test {
 protected:
  // Each test process gets its own folder under the gtest temporary directory, named by its pid
  // and emptied before and after. folder names the record folder inside it, which is not created
  // here.
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("file_record_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    folder = make_text((dir / kRecordFolderName).string());
  }
  void TearDown() override { fs::remove_all(dir); }
  // Reads the file named for the current local year and month whole, in binary so the CRLF line
  // ends stay as written.
  std::string month_file() {
    const LocalDateTime now = local_date_time_now();
    std::ifstream in(dir / kRecordFolderName / record_file_name(now.year, now.month),
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  fs::path dir;
  GbkText folder;
  MemoryStore store;
};

// Four lines across two groups and two members. The header appears once, at the very start. Five
// CRLF ends count it plus the four lines. last_of for 30003 in kGroup returns the removal: it
// passes over the other group's line and member 300031, whose number merely starts with 30003.
TEST_F(FileRecordTest, LinesGoUnderOneHeaderAndTheLastOneOfAMemberIsFound) {
  FileRecord record(store, folder);
  // Nothing has been written yet, so last_of finds nothing.
  EXPECT_FALSE(record.last_of(kGroup, "30003").has_value());
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  record.record({"警告", "10002", "30003", "代练", "1", "代练"});
  record.record({"踢出", kGroup, "30003", "广告", "3", "广告"});
  record.record({"警告", kGroup, "300031", "广告", "1", "广告"});
  const std::string bytes = month_file();
  EXPECT_EQ(bytes.rfind(kRecordHeader, 0), 0u);
  EXPECT_EQ(bytes.find(kRecordHeader, 1), std::string::npos);
  std::size_t lines = 0;
  // Counts CRLF pairs, stepping past each one found.
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 5u);
  const std::optional<RecordEntry> last = record.last_of(kGroup, "30003");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->action, "踢出");
  EXPECT_TRUE(std::regex_match(last->time, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} "
                                                      "[0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

// With 记录日志 at 0, record does not even create the folder.
TEST_F(FileRecordTest, SwitchedOffWritesNothing) {
  store.set(kAdminSection, "记录日志", "0");
  FileRecord record(store, folder);
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  EXPECT_FALSE(fs::exists(dir / kRecordFolderName));
}

TEST_F(FileRecordTest, AnUnwritableFolderIsReportedOnceAMinute) {
  // A plain file stands where the folder should be, so the write fails. A second report of the
  // same problem right after is refused, which shows the first one went out.
  std::ofstream(dir / kRecordFolderName) << "a file where the folder should be";
  reset_problem_reports();
  FileRecord record(store, folder);
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  EXPECT_FALSE(report_problem(Problem::kRecordUnwritten, "second report"))
      << "the failure was reported, so a second report within the minute is held back";
  // Cleared again so the held-back report does not reach later tests.
  reset_problem_reports();
}

// Month files are named from an index year*12+month-1; index/12 and index%12+1 turn it back, so
// current-3 crosses a year's end (month 2 goes to month 11 of the year before). With 3 months
// kept, the current month and the two before it stay. current-3 and current-40 go. Names not of
// this form, and a folder bearing a month's name, stay.
TEST_F(FileRecordTest, RetentionRemovesOnlyOldMonthFilesOfOurName) {
  const LocalDateTime now = local_date_time_now();
  const int current = now.year * 12 + now.month - 1;
  auto name_of = [](int index) { return record_file_name(index / 12, index % 12 + 1); };
  fs::create_directories(dir / kRecordFolderName);
  const std::vector<std::string> kept = {name_of(current), name_of(current - 1),
                                         name_of(current - 2), "notes.csv", "2020-1.csv"};
  const std::vector<std::string> removed = {name_of(current - 3), name_of(current - 40)};
  for (const std::string& name : kept) std::ofstream(dir / kRecordFolderName / name) << "x";
  for (const std::string& name : removed) std::ofstream(dir / kRecordFolderName / name) << "x";
  fs::create_directories(dir / kRecordFolderName / name_of(current - 50));  // a folder stays
  store.set(kAdminSection, "日志保留月数", "3");
  remove_expired_records(store, folder);
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(dir / kRecordFolderName / name)) << name;
  for (const std::string& name : removed) {
    EXPECT_FALSE(fs::exists(dir / kRecordFolderName / name)) << name;
  }
  EXPECT_TRUE(fs::exists(dir / kRecordFolderName / name_of(current - 50)));
}

}  // namespace
}  // namespace qunguan
