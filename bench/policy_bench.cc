// The group policy's cost. Through the real exports of libqunguan.so (dlopen, QUNGUAN_HOME at a
// scratch folder, the keyword monitor by its GBK name): a clean message in a group with every
// policy setting on against a clean message in a group with none, in the same run, batches of
// the two interleaved. Then the flood and repeat windows alone: a million messages from a
// million members, the memory they keep against their budget.
//
//   policy_bench [--quick]
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "policy/message_windows.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);
using Clock = std::chrono::steady_clock;

bool quick = false;

// 200 bytes of text that holds no keyword and no link; `i` makes each one different.
std::string clean_message(int i) {
  std::string text = "今天天气不错，我们下午去公园散步吧，顺便买点水果回来。" + std::to_string(i);
  while (text.size() < 200) text += "好";
  return text.substr(0, 200);
}

std::string keyword_list() {
  std::string list;
  for (int i = 0; i < 40; ++i) {
    list += std::string{static_cast<char>(0xB0 + i), static_cast<char>(0xA1 + i)} + "禁，";
  }
  return list;
}

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0, pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Nanoseconds per message of `count` clean messages in `group`, members taken in turn from
// 1000 so that no member floods or repeats.
double batch(Command monitor, const char* group, const std::vector<std::string>& messages,
             int count, int& next) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i, ++next) {
    const std::string member = std::to_string(100000 + next % 1000);
    const char* reply =
        monitor(messages[next % messages.size()].c_str(), "", group, member.c_str(), "");
    if (reply != nullptr && *reply != '\0') {
      std::fprintf(stderr, "unexpected reply in group %s: a clean message was an offence\n", group);
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
  quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const fs::path home =
      fs::temp_directory_path() / ("qunguan_policy_bench_" + std::to_string(getpid()));
  fs::create_directories(home);
  {
    std::ofstream ini(home / "群管.ini", std::ios::binary);
    ini << "[群管]\r\n管理员=111，\r\n";
    ini << "[30001]\r\n关键字=" << keyword_list() << "\r\n白名单=5，\r\n";
    ini << "[30002]\r\n关键字=" << keyword_list() << "\r\n白名单=5，\r\n";
    ini << "警告上限=5\r\n警告有效天数=7\r\n刷屏限制=10/10\r\n复读限制=3\r\n禁止链接=1\r\n"
           "链接白名单=qq.com，example.org，\r\n匹配方式=宽松\r\n";
  }
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("QUNGUAN_NICKNAME_HOST", "127.0.0.1:9", 1);
  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 2;
  }
  const auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));

  std::vector<std::string> messages;
  for (int i = 0; i < 997; ++i) messages.push_back(clean_message(i));
  const int samples = quick ? 7 : 31;
  const int per_batch = quick ? 500 : 2000;
  std::vector<double> none, every;
  int next_none = 0, next_every = 0;
  batch(monitor, "30001", messages, per_batch, next_none);  // warm up
  batch(monitor, "30002", messages, per_batch, next_every);
  for (int s = 0; s < samples; ++s) {
    none.push_back(batch(monitor, "30001", messages, per_batch, next_none));
    every.push_back(batch(monitor, "30002", messages, per_batch, next_every));
  }
  const double floor = bench::median(none);
  const double all = bench::median(every);
  ::dlclose(module);
  fs::remove_all(home);

  // The windows alone: a million messages, each from a member not seen before.
  const int members = quick ? 200000 : 1000000;
  qunguan::MessageWindows windows;
  const long resident_before = resident_kib();
  const auto start = Clock::now();
  for (int i = 0; i < members; ++i) {
    windows.record("30002", std::to_string(1000000000 + i), i, "早", qunguan::FloodLimit{10, 10},
                   3);
  }
  const double per_message =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / members;
  const long resident_after = resident_kib();

  std::printf("| figure | measured | floor (same run) | ratio | target |\n");
  std::printf("|---|---|---|---|---|\n");
  std::printf(
      "| clean 200-byte message, every policy setting on | %.1f us | %.1f us (no setting) "
      "| %.2fx | <= 1.3x |\n",
      all / 1000, floor / 1000, all / floor);
  std::printf(
      "| windows after %d messages from %d members | %zu members kept, %zu bytes charged "
      "| budget %zu bytes | %.2f | <= 1 |\n",
      members, members, windows.members(), windows.charged_bytes(),
      qunguan::MessageWindows::kDefaultMemoryBudget,
      static_cast<double>(windows.charged_bytes()) / qunguan::MessageWindows::kDefaultMemoryBudget);
  std::printf("| resident set growth over those messages | %ld KiB | | | |\n",
              resident_after - resident_before);
  std::printf("| window update per message (members dropped as they go) | %.0f ns | | | |\n",
              per_message);
  return all / floor <= 1.3 &&
                 windows.charged_bytes() <= qunguan::MessageWindows::kDefaultMemoryBudget
             ? 0
             : 1;
}
