/*
 * Checks the record's retention choice, its two settings and the month files written in a
 * temporary folder. The retention tests call expired_record_files with a fixed clock, so their
 * expected lists can be traced by hand. The FileRecordTest cases write through FileRecord and
 * remove_expired_records and then inspect the folder with std::filesystem. Each FileRecordTest
 * case starts from an empty folder and an empty MemoryStore.
 */
#include "record/moderation_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "record/record_file.h"
#include "store/memory_store.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

namespace fs = std::filesystem;
constexpr const char* kGroup = "10001";

TEST(RecordRetentionTest, ExpiredFiles) {
  // With the clock at 2026-12 (index 24323), a keep of 13 still removes 2025-11, which is 13 back,
  // but not 2025-12. A keep of 1 removes 2026-01, 11 back, and keeps 2026-12 and 2027-01 (0 and -1
  // back). Names that are not YYYY-MM.csv never appear in any expected list.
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

TEST(RecordRetentionTest, TheRecordsNewestMonthDecidesWhenTheClockRunsAhead) {
  const std::vector<std::string> names = {"2025-11.csv", "2025-12.csv", "2026-11.csv",
                                          "2026-12.csv", "notes.csv"};
  struct Case {
    int year, month, keep;  // the clock and 日志保留月数
    std::vector<std::string> expired;
  };
  // A clock at 2026-01 (24312) is earlier than the newest file, so it is the reference. With a
  // keep of 1, 2026-11 (-10 back) stays. A clock at 2020-01 leaves every file with a negative
  // difference.
  const Case cases[] = {
      {2026, 12, 12, {"2025-11.csv", "2025-12.csv"}},  // the clock and the record agree
      {2031, 6, 12, {"2025-11.csv", "2025-12.csv"}},   // the clock five years on
      {2031, 6, 1, {"2025-11.csv", "2025-12.csv", "2026-11.csv"}},
      {2026, 1, 1, {"2025-11.csv", "2025-12.csv"}},  // the clock behind the record decides
      {2020, 1, 12, {}},                             // no month newer than the reference goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expired_record_files(names, c.year, c.month, c.keep), c.expired)
        << c.year << "-" << c.month << " keep " << c.keep;
  }
  // No month file among the names means no reference, so nothing expires.
  EXPECT_EQ(expired_record_files({"notes.csv"}, 2031, 6, 1), std::vector<std::string>{});
}

TEST(RecordSettingsTest, ValuesAndTheirProblems) {
  struct Case {
    const char* enabled;  // nullptr: absent
    const char* keep;
    bool is_enabled;
    int keep_months;
  };
  // "00" and "" leave recording on because only "0" switches it off, and " 0 " is trimmed to "0".
  // For the keep, "1201", "-1" and "abc" all fall back to 12.
  const Case cases[] = {
      {nullptr, nullptr, true, 12}, {"0", "3", false, 3},     {" 0 ", "0", false, 0},
      {"1", "1200", true, 1200},    {"no", "1201", true, 12}, {"", "-1", true, 12},
      {"00", "abc", true, 12},
  };
  for (const Case& c : cases) {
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
  void SetUp() override {
    // A folder per process keeps parallel runs of the binary apart. remove_all first clears what
    // an earlier run left.
    dir = fs::path(::testing::TempDir()) / ("file_record_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    folder = make_text((dir / kRecordFolderName).string());
  }
  void TearDown() override { fs::remove_all(dir); }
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

TEST_F(FileRecordTest, LinesGoUnderOneHeaderAndTheLastOneOfAMemberIsFound) {
  FileRecord record(store, folder);
  EXPECT_FALSE(record.last_of(kGroup, "30003").has_value());
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  // The same member in another group must not be taken by last_of.
  record.record({"警告", "10002", "30003", "代练", "1", "代练"});
  record.record({"踢出", kGroup, "30003", "广告", "3", "广告"});
  // A member that contains 30003 passes the text filter in last_of but fails the exact comparison,
  // so the kick line stays the last one.
  record.record({"警告", kGroup, "300031", "广告", "1", "广告"});
  const std::string bytes = month_file();
  EXPECT_EQ(bytes.rfind(kRecordHeader, 0), 0u);
  // The header is only prefixed while the file is empty, so four appends leave it once. That makes
  // five CRLFs in all: the header's and one per line.
  EXPECT_EQ(bytes.find(kRecordHeader, 1), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 5u);
  const std::optional<RecordEntry> last = record.last_of(kGroup, "30003");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->action, "踢出");
  EXPECT_TRUE(std::regex_match(last->time, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} "
                                                      "[0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

TEST_F(FileRecordTest, SwitchedOffWritesNothing) {
  store.set(kAdminSection, "记录日志", "0");
  FileRecord record(store, folder);
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  EXPECT_FALSE(fs::exists(dir / kRecordFolderName));
}

TEST_F(FileRecordTest, AnUnwritableFolderIsReportedOnceAMinute) {
  // A plain file where the folder belongs makes every append fail. reset_problem_reports on both
  // sides keeps the once-a-minute hold from leaking into other tests.
  std::ofstream(dir / kRecordFolderName) << "a file where the folder should be";
  reset_problem_reports();
  FileRecord record(store, folder);
  record.record({"警告", kGroup, "30003", "广告", "1", "买广告"});
  // report_problem refusing a second report proves that record() made the first.
  EXPECT_FALSE(report_problem(Problem::kRecordUnwritten, "second report"))
      << "the failure was reported, so a second report within the minute is held back";
  reset_problem_reports();
}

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
  // list_record_folder gives only plain files, so a folder with a month name is never removed.
  fs::create_directories(dir / kRecordFolderName / name_of(current - 50));  // a folder stays
  // The newest file is the current month, which is also the reference. With 3 months kept, current
  // to current - 2 stay, while current - 3 and current - 40 go. "2020-1.csv" is not of the month
  // form and stays.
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
