// The group policy through the module's exports, as a host calls them, with the clock moved by
// libfaketime: the test writes the time the module is to see into the file that
// FAKETIME_TIMESTAMP_FILE names (read again at every clock call, FAKETIME_NO_CACHE=1). Where
// libfaketime is not preloaded, the clock cannot be moved and the tests are skipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/export_abi.h"

namespace {

// The store's file name: UTF-8 on Linux, whatever the texts inside it.
constexpr const char* kStoreName = u8"群管.ini";

using Text5 = const char* (*)(const char*, const char*, const char*, const char*, const char*);

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PolicyExportsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = ::testing::TempDir() + "policy_exports_home/";
    std::system(("rm -rf '" + home_ + "' && mkdir -p '" + home_ + "'").c_str());
    ::setenv("QUNGUAN_HOME", home_.c_str(), 1);
    ::setenv("CQAPI_LOG", (home_ + "kicks.log").c_str(), 1);
    module_ = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    monitor_ = reinterpret_cast<Text5>(::dlsym(module_, QUNGUAN_NAME_KEYWORD_MONITOR));
    ASSERT_NE(monitor_, nullptr);
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr) ::dlclose(module_);
  }

  void SetUp() override {
    const char* clock_file = std::getenv("FAKETIME_TIMESTAMP_FILE");
    if (clock_file == nullptr) GTEST_SKIP() << "libfaketime is not preloaded (Debian faketime)";
    clock_file_ = clock_file;
    set_clock("2026-03-01 12:00:00");
    std::tm expected{};
    expected.tm_year = 126, expected.tm_mon = 2, expected.tm_mday = 1, expected.tm_hour = 12;
    expected.tm_isdst = -1;
    if (std::time(nullptr) != std::mktime(&expected)) {
      GTEST_SKIP() << "the clock did not follow " << clock_file_ << ": libfaketime is not active";
    }
  }

  // Freezes the clock that the test and the module see at a local date and time.
  void set_clock(const std::string& local) {
    std::ofstream(clock_file_, std::ios::trunc) << local << "\n";
  }

  static void write_store(const std::string& group_section) {
    std::ofstream(home_ + kStoreName, std::ios::binary | std::ios::trunc)
        << "[群管]\r\n管理员=111，\r\n[10001]\r\n关键字=广告，\r\n"
        << group_section;
    std::ofstream(home_ + "kicks.log", std::ios::trunc);
  }
  static std::string say(const std::string& content, const std::string& member) {
    const char* reply = monitor_(content.c_str(), "", "10001", member.c_str(), "");
    return reply == nullptr ? "" : reply;
  }
  static std::string kicks() { return read_file(home_ + "kicks.log"); }
  static std::string store() { return read_file(home_ + kStoreName); }

  static std::string home_;
  static void* module_;
  static Text5 monitor_;
  std::string clock_file_;
};
std::string PolicyExportsTest::home_;
void* PolicyExportsTest::module_ = nullptr;
Text5 PolicyExportsTest::monitor_ = nullptr;

std::string warned(const std::string& start, int count, const char* numeral) {
  return "[name]" + start + "已经被警告了" + std::to_string(count) + "次，警告" + numeral +
         "次后将被踢出本群";
}
const std::string kRemoved = "[name]因为违反群规被踢了";
const std::string kKeyword = "你发送了非法内容：广告";

TEST_F(PolicyExportsTest, ThresholdsOneTwoThreeAndTen) {
  struct Case {
    const char* setting;
    int removed_at;
    const char* numeral;
  };
  const Case cases[] = {{"", 3, "三"},
                        {"警告上限=1\r\n", 1, "一"},
                        {"警告上限=2\r\n", 2, "两"},
                        {"警告上限=3\r\n", 3, "三"},
                        {"警告上限=10\r\n", 10, "十"}};
  for (const Case& c : cases) {
    write_store(c.setting);
    for (int offence = 1; offence < c.removed_at; ++offence) {
      ASSERT_EQ(say("买广告", "30003"), warned(kKeyword, offence, c.numeral)) << c.setting;
    }
    EXPECT_EQ(kicks(), "");
    EXPECT_EQ(say("广告", "30003"), kRemoved) << c.setting;
    EXPECT_EQ(kicks(), "10001 30003\n");
  }
}

TEST_F(PolicyExportsTest, OffencesExpireAcrossTheShiftedClock) {
  write_store("警告有效天数=7\r\n40004警告记录=1\r\n");
  // The count without times counts at the next offence, and is stamped with its time.
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 2, "三"));
  EXPECT_NE(store().find("40004警告时间=2026-03-01 12:00:00，2026-03-01 12:00:00，"),
            std::string::npos)
      << store();
  set_clock("2026-03-08 11:59:59");
  EXPECT_EQ(say("广告", "40004"), kRemoved) << "both still within seven days";
  write_store("警告有效天数=7\r\n");
  set_clock("2026-03-01 12:00:00");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 1, "三"));
  set_clock("2026-03-05 12:00:00");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 2, "三"));
  set_clock("2026-03-08 12:00:00");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 2, "三")) << "the first is a week old";
  EXPECT_NE(store().find("40004警告记录=2\r\n40004警告时间=2026-03-05 12:00:00，2026-03-08 "
                         "12:00:00，\r\n"),
            std::string::npos)
      << store();
  EXPECT_EQ(kicks(), "");
}

TEST_F(PolicyExportsTest, FloodRepeatLinksAndTheWhitelist) {
  write_store(
      "刷屏限制=3/10\r\n复读限制=3\r\n禁止链接=1\r\n链接白名单=qq.com，\r\n警告上限=10\r\n"
      "白名单=50005，\r\n");
  const std::string flood = "你发送消息太快了，";
  const std::string repeat = "请勿重复发送相同内容，";
  const std::string link = "你发送了本群禁止的链接，";
  // Flood: three within ten seconds hits, at exactly ten seconds it does not.
  set_clock("2026-03-01 12:00:00");
  EXPECT_EQ(say("一", "60006"), "");
  set_clock("2026-03-01 12:00:05");
  EXPECT_EQ(say("二", "60006"), "");
  set_clock("2026-03-01 12:00:09");
  EXPECT_EQ(say("三", "60006"), warned(flood, 1, "十"));
  set_clock("2026-03-01 12:01:00");
  EXPECT_EQ(say("一", "60006"), "");
  set_clock("2026-03-01 12:01:05");
  EXPECT_EQ(say("二", "60006"), "");
  set_clock("2026-03-01 12:01:10");
  EXPECT_EQ(say("三", "60006"), "");
  // Repeat: broken by another text, then three in a row, slowly.
  const char* texts[] = {"早", "早", "晚", "早", "早", "早"};
  for (int i = 0; i < 6; ++i) {
    set_clock("2026-03-01 12:0" + std::to_string(2 + i) + ":00");
    EXPECT_EQ(say(texts[i], "60006"), i == 5 ? warned(repeat, 2, "十") : "") << i;
  }
  // Links.
  set_clock("2026-03-01 13:00:00");
  const std::pair<const char*, bool> links[] = {
      {"http://evil.cn/a", true},     {"abc.com", true},        {"WWW.QQ.COM/x", false},
      {"https://news.qq.com", false}, {"qq.com.evil.cn", true}, {"www。abc。com", false},
  };
  int count = 2;
  int minute = 0;
  for (const auto& [content, offence] : links) {
    set_clock("2026-03-01 13:0" + std::to_string(minute++) + ":00");
    EXPECT_EQ(say(content, "60006"), offence ? warned(link, ++count, "十") : "") << content;
  }
  // A whitelisted member floods, repeats and links.
  set_clock("2026-03-01 14:00:00");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(say("http://evil.cn", "50005"), "");
}

TEST_F(PolicyExportsTest, LooseModeReadsIdeographicStopsAndInvalidSettingsActAsAbsent) {
  write_store("禁止链接=1\r\n匹配方式=宽松\r\n");
  EXPECT_EQ(say("www。abc。com", "70007"), warned("你发送了本群禁止的链接，", 1, "三"));
  EXPECT_EQ(say("ａｂｃ．ｃｎ", "70007"), warned("你发送了本群禁止的链接，", 2, "三"));

  write_store("禁止链接=yes\r\n刷屏限制=1/1\r\n复读限制=0\r\n警告上限=20\r\n警告有效天数=-1\r\n");
  const std::string before = store();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(say("http://evil.cn", "70007"), "");
  EXPECT_EQ(store(), before) << "clean messages write nothing";
  EXPECT_EQ(say("广告", "70007"), warned(kKeyword, 1, "三"));
  EXPECT_EQ(store().find("70007警告时间"), std::string::npos);
}

TEST_F(PolicyExportsTest, ABurstCountsOnceAndRepeatsDoNotSlip) {
  write_store("刷屏限制=5/10\r\n警告上限=10\r\n");
  // 15 messages within one second (the clock stands still): one flood offence.
  std::vector<int> offences;
  for (int i = 1; i <= 15; ++i) {
    if (!say("第" + std::to_string(i) + "条", "60006").empty()) offences.push_back(i);
  }
  EXPECT_EQ(offences, std::vector<int>{5});
  write_store("复读限制=3\r\n警告上限=10\r\n");
  offences.clear();
  for (int i = 1; i <= 9; ++i) {
    if (!say("早", "60007").empty()) offences.push_back(i);
  }
  EXPECT_EQ(offences, std::vector<int>{3});
  // A repeat changed only where a reader does not see it is still a repeat.
  const std::string repeat = "请勿重复发送相同内容，";
  const std::vector<std::vector<const char*>> runs = {
      {"早上好", "早上好 ", "早上好  "},
      {"Good morning", "good MORNING", "GOOD morning"},
      {"房间123", "房间１２３", "房间123！"},
      {"早", "早！", "早！！"},
  };
  int member = 61000;
  for (const auto& run : runs) {
    ++member;
    EXPECT_EQ(say(run[0], std::to_string(member)), "");
    EXPECT_EQ(say(run[1], std::to_string(member)), "");
    EXPECT_EQ(say(run[2], std::to_string(member)), warned(repeat, 1, "十")) << run[0];
  }
}

TEST_F(PolicyExportsTest, TheQueryCountsWhatTheNextOffenceWould) {
  write_store("警告有效天数=7\r\n");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 1, "三"));
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 2, "三"));
  struct Step {
    const char* clock;
    const char* query_count;  // "有N次警告"
  };
  const Step steps[] = {{"2026-03-01 12:00:00", "有2次警告"},
                        {"2026-03-08 11:59:59", "有2次警告"},
                        {"2026-03-20 12:00:00", "有0次警告"}};
  for (const Step& step : steps) {
    set_clock(step.clock);
    EXPECT_NE(say("查询警告#40004#", "111").find(step.query_count), std::string::npos)
        << step.clock;
  }
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 1, "三")) << "the next offence agrees";
  // Offence times in the future (a hand edit, or a clock set back) are taken as now: they count,
  // and the next offence stamps them with its own time, from which they expire.
  write_store(
      "警告有效天数=7\r\n40004警告记录=2\r\n40004警告时间=2031-01-01 00:00:00，2031-01-02 "
      "00:00:00，\r\n");
  set_clock("2026-03-01 12:00:00");
  EXPECT_NE(say("查询警告#40004#", "111").find("有2次警告"), std::string::npos);
  EXPECT_EQ(say("广告", "40004"), kRemoved);
  write_store("警告有效天数=7\r\n40004警告记录=1\r\n40004警告时间=2031-01-01 00:00:00，\r\n");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 2, "三"));
  EXPECT_NE(store().find("40004警告时间=2026-03-01 12:00:00，2026-03-01 12:00:00，"),
            std::string::npos)
      << store();
  set_clock("2026-03-08 12:00:00");
  EXPECT_EQ(say("广告", "40004"), warned(kKeyword, 1, "三"));
}

// Run with the monotonic clock left alone (FAKETIME_DONT_FAKE_MONOTONIC=1): the wall clock set
// back an hour between two slow messages makes no flood.
TEST_F(PolicyExportsTest, SettingTheWallClockBackMakesNoFlood) {
  if (std::getenv("FAKETIME_DONT_FAKE_MONOTONIC") == nullptr) {
    GTEST_SKIP() << "runs where libfaketime leaves the monotonic clock alone";
  }
  write_store("刷屏限制=2/1\r\n复读限制=2\r\n");
  const char* clocks[] = {"2026-03-01 12:00:00", "2026-03-01 11:00:00", "2026-03-01 10:00:00"};
  for (int i = 0; i < 3; ++i) {
    set_clock(clocks[i]);
    EXPECT_EQ(say(i % 2 ? "晚" : "早", "80008"), "") << clocks[i];
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  }
  EXPECT_EQ(kicks(), "");
}

}  // namespace
