// The Linux build's rows of the monitor's cost figure: libqunguan.so's keyword monitor, called
// through its export with a clean 200-byte message from a member who is not whitelisted, in the
// four groups of tests/windows/monitor_cost_store.h (the store the Windows program measures), each
// beside its floor in the same run: one stat of the store and one scan of the message. The
// series are taken in turn, call by call; medians in microseconds per message.
//
//   monitor_cost_bench [messages]
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "tests/windows/monitor_cost_store.h"
#include "utility/module_paths.h"

namespace {

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);
using namespace monitor_cost;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "monitor_cost_bench: %s\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const int messages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const char* base = std::getenv("TMPDIR");
  std::string home =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-monitor-XXXXXX";
  if (mkdtemp(home.data()) == nullptr) fail("mkdtemp");
  const std::string store = home + "/" + qunguan::kStoreFileName;
  setenv("QUNGUAN_HOME", home.c_str(), 1);
  write_store(store);

  void* module = dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) fail(dlerror());
  auto monitor = reinterpret_cast<Command>(dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  if (monitor == nullptr) fail("no monitor export");

  const std::string message = clean_message();
  int next_member = 60000;
  auto monitor_in = [&](const char* group) {
    const std::string member = group == kSettingsGroup ? std::to_string(++next_member) : kMember;
    const char* reply = monitor(message.c_str(), "", group, member.c_str(), "");
    if (reply != nullptr && *reply != '\0') fail("the message was not clean");
  };
  volatile const void* scanned = nullptr;
  auto floor = [&] {
    struct stat status;
    if (stat(store.c_str(), &status) != 0) fail("stat");
    scanned = std::memchr(message.data(), '\0', message.size());
  };

  const double first = bench::time_us([&] { monitor_in(kFullGroup); });
  // A file younger than two seconds is looked at again at every message; the host's store has
  // settled long before, so the figures are taken after that.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  std::printf("store about 1 MiB, %d messages, medians in microseconds per message\n", messages);
  std::printf("first message, full list (file read, list compiled): %10.1f\n", first);
  for (const Group& group : kMeasuredGroups) {
    std::vector<double> whole, floors;
    for (int i = 0; i < messages; ++i) {
      floors.push_back(bench::time_us(floor));
      whole.push_back(bench::time_us([&] { monitor_in(group.number); }));
    }
    std::printf("%s\n", group.label);
    std::printf("  monitor, per message:                              %10.2f\n",
                bench::median(whole));
    std::printf("  floor: stat + a scan of the message:               %10.2f\n",
                bench::median(floors));
    std::printf("  monitor / floor:                                   %9.1fx\n",
                bench::median(whole) / bench::median(floors));
  }
  dlclose(module);
  unlink(store.c_str());
  rmdir(home.c_str());
  return 0;
}
