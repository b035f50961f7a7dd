// The group policy through qunguan.dll as the host meets it, with the clock moved by libfaketime
// preloaded into the Wine process: the test writes the moment the module is to see into the
// clock file (FAKETIME_TIMESTAMP_FILE, read at every clock call). Run from a folder holding
// qunguan.dll and the stand-in cqapi.dll:
//   policy_wine_test CLOCK_FILE   (CLOCK_FILE in Windows form, e.g. Z:\...\policy_clock.txt;
//                                  "-" when libfaketime is not preloaded: the parts that move
//                                  the clock are left out, and say so)
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "base/export_abi.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using testhost::Checks;
using testhost::Module;

// Reads the file in binary, so the store's \r\n line ends and GBK bytes come back as written.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The warning the module replies with, where `numeral` is the removal limit written as a Chinese
// numeral: warned(kKeyword, 2, "三") is the keyword text followed by "已经被警告了2次，警告三次后将被踢出本群".
std::string warned(const std::string& start, int count, const char* numeral) {
  return "[name]" + start + "已经被警告了" + std::to_string(count) + "次，警告" + numeral +
         "次后将被踢出本群";
}
const std::string kRemoved = "[name]因为违反群规被踢了";
const std::string kKeyword = "你发送了非法内容：广告";
const std::string kLink = "你发送了本群禁止的链接，";
const std::string kFlood = "你发送消息太快了，";
const std::string kRepeat = "请勿重复发送相同内容，";

// Plays the host around the monitor export: it rewrites the store before each scenario, sets the
// clock the module reads, calls the monitor for group 10001 and reads back the store and the kick
// log.
class PolicyHost {
 public:
  PolicyHost(Checks& checks, std::string clock_file)
      : checks_(checks), clock_file_(std::move(clock_file)) {
    char path[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryA(sizeof path, path);
    home_ = std::string(path, length) + "\\";
    ::SetEnvironmentVariableA("CQAPI_LOG", (home_ + "cqapi_calls.txt").c_str());
  }

  // "-" means libfaketime is not preloaded; each scenario that depends on moving time checks this
  // first.
  bool clock_moves() const { return clock_file_ != "-"; }

  void set_clock(const std::string& local) {
    // Truncates the file so that it holds only the one moment; without a moving clock this does
    // nothing.
    if (clock_moves()) std::ofstream(clock_file_, std::ios::trunc) << local << "\n";
  }

  // Every store has admin 111 and keyword 广告 for group 10001, and `group_section` is appended into
  // [10001]. Rewriting the file also drops every warning count, and emptying the log makes kicks()
  // show only calls made since this store.
  void write_store(const std::string& group_section) {
    std::ofstream(home_ + "群管.ini", std::ios::binary | std::ios::trunc)
        << "[群管]\r\n管理员=111，\r\n[10001]\r\n关键字=广告，\r\n"
        << group_section;
    std::ofstream(home_ + "cqapi_calls.txt", std::ios::trunc);
  }

  // Passes the host's five arguments (content, empty, group, member, empty) and checks that the
  // export removed them itself; a null reply counts as the empty text.
  std::string say(FARPROC monitor, const std::string& content, const std::string& member) {
    const char* args[] = {content.c_str(), "", "10001", member.c_str(), ""};
    const testhost::CallResult result = testhost::call_stdcall(monitor, args, 5);
    checks_.expect(result.balanced, "stack balanced after the monitor");
    return result.text == nullptr ? "" : result.text;
  }
  std::string kicks() const { return read_file(home_ + "cqapi_calls.txt"); }
  std::string store() const { return read_file(home_ + "群管.ini"); }

 private:
  Checks& checks_;
  std::string clock_file_;
  std::string home_;
};

// Each case pairs a 警告上限 line with the offence that removes the member; the empty setting expects
// the default of three. With 警告上限=2, offence 1 warns "警告两次" and offence 2 removes the member and
// logs one kick.
void thresholds(Checks& checks, PolicyHost& host, FARPROC monitor) {
  const std::pair<const char*, int> cases[] = {{"", 3},
                                               {"警告上限=1\r\n", 1},
                                               {"警告上限=2\r\n", 2},
                                               {"警告上限=3\r\n", 3},
                                               {"警告上限=10\r\n", 10}};
  const char* numerals[] = {"一", "两", "三", "四", "五", "六", "七", "八", "九", "十"};
  for (const auto& [setting, removed_at] : cases) {
    host.write_store(setting);
    for (int offence = 1; offence < removed_at; ++offence) {
      checks.expect_equal(host.say(monitor, "买广告", "30003"),
                          warned(kKeyword, offence, numerals[removed_at - 1]), setting);
    }
    checks.expect_equal(host.say(monitor, "广告", "30003"), kRemoved, setting);
    checks.expect_equal(host.kicks(), "10001 30003\n", std::string("kick ") + setting);
  }
}

// Both parts use a validity of 7 days. A stored count with no times is counted at the next
// offence, and every counted offence gets a time. An offence on day 7 finds the day-0 one already
// expired, so the count stays at 2.
void expiry(Checks& checks, PolicyHost& host, FARPROC monitor) {
  host.write_store("警告有效天数=7\r\n40004警告记录=1\r\n");
  host.set_clock("2026-03-01 12:00:00");
  checks.expect_equal(host.say(monitor, "广告", "40004"), warned(kKeyword, 2, "三"),
                      "a count without times counts at the next offence");
  checks.expect(host.store().find("40004警告时间=2026-03-01 12:00:00，2026-03-01 12:00:00，") !=
                    std::string::npos,
                "times beside the count");
  host.write_store("警告有效天数=7\r\n");
  host.set_clock("2026-03-01 12:00:00");
  checks.expect_equal(host.say(monitor, "广告", "40004"), warned(kKeyword, 1, "三"), "day 0");
  host.set_clock("2026-03-05 12:00:00");
  checks.expect_equal(host.say(monitor, "广告", "40004"), warned(kKeyword, 2, "三"), "day 4");
  host.set_clock("2026-03-08 12:00:00");
  checks.expect_equal(host.say(monitor, "广告", "40004"), warned(kKeyword, 2, "三"),
                      "day 7: the first has expired");
}

// Member 60006 keeps one count across the flood and repeat checks, and with 警告上限=10 every warning
// ends in "十".
void limits(Checks& checks, PolicyHost& host, FARPROC monitor) {
  host.write_store(
      "刷屏限制=3/10\r\n复读限制=3\r\n禁止链接=1\r\n链接白名单=qq.com，\r\n警告上限=10\r\n"
      "白名单=50005，\r\n");
  int count = 0;
  if (host.clock_moves()) {
    // Limit 3/10: three messages within 9 s are a flood, but three spread over exactly 10 s are
    // not. The texts differ, so none is a repeat.
    const std::pair<const char*, const char*> flood[] = {{"12:00:00", "一"}, {"12:00:05", "二"},
                                                         {"12:00:09", "三"}, {"12:01:00", "一"},
                                                         {"12:01:05", "二"}, {"12:01:10", "三"}};
    for (int i = 0; i < 6; ++i) {
      host.set_clock(std::string("2026-03-01 ") + flood[i].first);
      checks.expect_equal(host.say(monitor, flood[i].second, "60006"),
                          i == 2 ? warned(kFlood, ++count, "十") : "",
                          std::string("flood at ") + flood[i].first);
    }
  } else {
    std::printf("clock not moved: flood timing left out\n");
  }
  // The messages are a minute apart, so none is a flood. 晚 breaks the run of 早, so only the sixth
  // message is the third in a row, which gives count 2.
  const char* texts[] = {"早", "早", "晚", "早", "早", "早"};
  for (int i = 0; i < 6; ++i) {
    host.set_clock("2026-03-01 12:0" + std::to_string(2 + i) + ":00");
    if (!host.clock_moves()) ::Sleep(1);
    const std::string reply = host.say(monitor, texts[i], "60006");
    // Without a moving clock the six come within ten seconds: the third is a flood instead.
    if (host.clock_moves()) {
      checks.expect_equal(reply, i == 5 ? warned(kRepeat, ++count, "十") : "", "repeat");
    }
  }
  // The new store resets the count. A link ending in qq.com is allowed in any case and under any
  // subdomain, but qq.com.evil.cn is not. Full stops written as 。 are not a link in the default
  // mode.
  host.write_store("禁止链接=1\r\n链接白名单=qq.com，\r\n警告上限=10\r\n白名单=50005，\r\n");
  count = 0;
  const std::pair<const char*, bool> links[] = {
      {"http://evil.cn/a", true},     {"abc.com", true},        {"WWW.QQ.COM/x", false},
      {"https://news.qq.com", false}, {"qq.com.evil.cn", true}, {"www。abc。com", false}};
  for (const auto& [content, offence] : links) {
    checks.expect_equal(host.say(monitor, content, "60006"),
                        offence ? warned(kLink, ++count, "十") : "", content);
  }
  // The whitelisted member is never warned, not even after six offences.
  for (int i = 0; i < 6; ++i) {
    checks.expect_equal(host.say(monitor, "http://evil.cn", "50005"), "", "whitelisted member");
  }
  // This store has no 警告上限, so the default limit of three shows as "三".
  host.write_store("禁止链接=1\r\n匹配方式=宽松\r\n");
  checks.expect_equal(host.say(monitor, "www。abc。com", "70007"), warned(kLink, 1, "三"),
                      "loose full stops");
  // None of these values makes the module reply, and a clean message leaves the file byte for byte
  // the same.
  host.write_store("禁止链接=yes\r\n刷屏限制=1/1\r\n复读限制=0\r\n警告上限=20\r\n");
  const std::string before = host.store();
  for (int i = 0; i < 5; ++i) {
    checks.expect_equal(host.say(monitor, "http://evil.cn", "70007"), "", "invalid settings");
  }
  checks.expect_equal(host.store(), before, "clean messages write nothing");
}

// One burst is one offence, repeats are compared folded, and counts at the edge of int remove.
void bursts_and_counts(Checks& checks, PolicyHost& host, FARPROC monitor) {
  // All fifteen messages come at one moment. Only the fifth reports the flood; the rest of the
  // burst stays silent.
  host.set_clock("2026-03-01 15:00:00");
  host.write_store("刷屏限制=5/10\r\n警告上限=10\r\n");
  std::string offences;
  for (int i = 1; i <= 15; ++i) {
    if (!host.say(monitor, "第" + std::to_string(i) + "条", "60016").empty()) {
      offences += std::to_string(i) + " ";
    }
  }
  checks.expect_equal(offences, "5 ", "15 messages at once: one flood offence");
  host.write_store("复读限制=3\r\n警告上限=10\r\n");
  offences.clear();
  for (int i = 1; i <= 9; ++i) {
    if (!host.say(monitor, "早", "60017").empty()) offences += std::to_string(i) + " ";
  }
  checks.expect_equal(offences, "3 ", "9 copies: one repeat offence");
  // Each run goes to a new member. Trailing blanks, letter case, full-width digits and a trailing
  // ！ are folded, so each third message is that member's first repeat.
  const char* const runs[][3] = {{"早上好", "早上好 ", "早上好  "},
                                 {"Good morning", "good MORNING", "GOOD morning"},
                                 {"房间123", "房间１２３", "房间123！"}};
  int member = 61000;
  for (const auto& run : runs) {
    const std::string who = std::to_string(++member);
    host.say(monitor, run[0], who);
    host.say(monitor, run[1], who);
    checks.expect_equal(host.say(monitor, run[2], who), warned(kRepeat, 1, "十"), run[0]);
  }
  // Stored counts at the int maximum and beyond 32 bits still lead to removal at the next offence,
  // and the count is left empty.
  for (const char* stored : {"2147483647", "4294967296"}) {
    host.write_store(std::string("40004警告记录=") + stored + "\r\n");
    checks.expect_equal(host.say(monitor, "广告", "40004"), kRemoved, stored);
    checks.expect(host.store().find("40004警告记录=\r\n") != std::string::npos,
                  std::string("count emptied after ") + stored);
  }
  if (!host.clock_moves()) return;
  host.write_store("警告有效天数=7\r\n");
  host.say(monitor, "广告", "40005");
  host.say(monitor, "广告", "40005");
  host.set_clock("2026-03-20 15:00:00");
  // Admin 111 asks through the monitor. Nineteen days on, both earlier warnings are older than 7
  // days.
  checks.expect(host.say(monitor, "查询警告#40005#", "111").find("有0次警告") != std::string::npos,
                "the query honours 警告有效天数");
  checks.expect_equal(host.say(monitor, "广告", "40005"), warned(kKeyword, 1, "三"),
                      "the next offence agrees");
}

}  // namespace

int main(int argc, char** argv) {
  Checks checks;
  if (argc != 2) {
    std::printf("usage: policy_wine_test CLOCK_FILE|-\n");
    return 2;
  }
  PolicyHost host(checks, argv[1]);
  // The clock is set before the module loads, so its first reading of the time already sees the
  // set moment.
  host.set_clock("2026-03-01 12:00:00");
  Module module("qunguan.dll");
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  const FARPROC monitor = module.find(QUNGUAN_NAME_KEYWORD_MONITOR);
  if (!checks.expect(monitor != nullptr, "monitor export")) return checks.finish();
  thresholds(checks, host, monitor);
  // Each scenario writes its own store, so leaving expiry out does not change what the later ones
  // expect.
  if (host.clock_moves()) {
    expiry(checks, host, monitor);
  } else {
    std::printf("clock not moved: expiry left out\n");
  }
  limits(checks, host, monitor);
  bursts_and_counts(checks, host, monitor);
  return checks.finish();
}
