// A figure, not a test: what qunguan.dll's keyword monitor costs per clean message, against the
// profile API calls that it makes for one, so that the module's own work shows as the
// difference; and those calls (one GetPrivateProfileSectionA of the group's section and one of
// [群管]) against the GetPrivateProfileStringA calls that reading each key alone takes (the
// whitelist, the keyword list, and five settings in the group's section and, where it has none,
// in [群管]: seven to twelve calls). Beside them a floor: one GetFileAttributesExA of the store
// and one scan of the message, the least a monitor that looks at the file and the message can
// do; bench/monitor_cost_bench.cc measures the Linux build's monitor against the same kind of
// floor on the same store (tests/windows/monitor_cost_store.h).
//
// Run by hand under Wine from a folder that holds only this program and qunguan.dll (the
// Windows builds make monitor-cost for it):
//   scripts/wine_run.sh build/win64/monitor-cost/monitor_cost.exe [messages]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "tests/windows/module_calls.h"
#include "tests/windows/monitor_cost_store.h"

namespace {

using MonitorExport = const char*(__stdcall*)(const char*, const char*, const char*, const char*,
                                              const char*);
using namespace monitor_cost;

}  // namespace

int main(int argc, char** argv) {
  const int messages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string folder = testhost::program_dir();
  const std::string store = folder + "群管.ini";
  write_store(store);

  HMODULE module = ::LoadLibraryA((folder + "qunguan.dll").c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "qunguan.dll not found beside this program\n");
    return 1;
  }
  const auto monitor = reinterpret_cast<MonitorExport>(
      reinterpret_cast<void*>(::GetProcAddress(module, QUNGUAN_NAME_KEYWORD_MONITOR)));
  if (monitor == nullptr) return 1;

  const std::string message = clean_message();
  int next_member = 60000;
  auto monitor_in = [&](const char* group) {
    const std::string member = group == kSettingsGroup ? std::to_string(++next_member) : kMember;
    const char* reply = monitor(message.c_str(), "", group, member.c_str(), "");
    if (reply != nullptr && *reply != '\0') {
      std::fprintf(stderr, "the message was not clean\n");
      std::exit(1);
    }
  };
  // The calls the monitor makes for a clean message from a member who is not whitelisted.
  std::string section(64 * 1024, '\0');
  auto section_reads = [&](const char* group) {
    while (::GetPrivateProfileSectionA(group, section.data(), static_cast<DWORD>(section.size()),
                                       store.c_str()) +
               2 >=
           section.size()) {
      section.resize(section.size() * 2);
    }
    ::GetPrivateProfileSectionA("群管", section.data(), static_cast<DWORD>(section.size()),
                                store.c_str());
  };
  // The same values read key by key, a setting in [群管] only where the group has none: twelve
  // calls for a group without settings, seven for one with all of them.
  std::string buffer(10240, '\0');
  auto key_reads = [&](const char* group) {
    ::GetPrivateProfileStringA(group, "白名单", "", buffer.data(), 10240, store.c_str());
    ::GetPrivateProfileStringA(group, "关键字", "", buffer.data(), 10240, store.c_str());
    for (const char* key : {"刷屏限制", "复读限制", "禁止链接", "匹配方式", "例外词"}) {
      if (::GetPrivateProfileStringA(group, key, "", buffer.data(), 10240, store.c_str()) == 0) {
        ::GetPrivateProfileStringA("群管", key, "", buffer.data(), 10240, store.c_str());
      }
    }
  };

  // The floor: what any monitor must do for a message, look at the file and at the message.
  volatile const void* scanned = nullptr;
  auto floor = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data;
    ::GetFileAttributesExA(store.c_str(), GetFileExInfoStandard, &data);
    scanned = std::memchr(message.data(), '\0', message.size());
  };

  const double first_start = bench::now_us();
  monitor_in(kFullGroup);
  const double first = bench::now_us() - first_start;

  std::printf("store about 1 MiB, %d messages, medians in microseconds per message\n", messages);
  std::printf("first message, full list (file read, list compiled): %10.1f\n", first);
  for (const Group& group : kMeasuredGroups) {
    // The series are taken in turn, call by call, so that whatever else the machine does falls
    // on all of them alike; each figure is a median.
    std::vector<double> whole, calls, keys, own, floors;
    for (int i = 0; i < messages; ++i) {
      floors.push_back(bench::time_us(floor));
      whole.push_back(bench::time_us([&] { monitor_in(group.number); }));
      calls.push_back(bench::time_us([&] { section_reads(group.number); }));
      keys.push_back(bench::time_us([&] { key_reads(group.number); }));
      own.push_back(whole.back() - calls.back());
    }
    std::printf("%s\n", group.label);
    std::printf("  monitor, per message:                              %10.1f\n",
                bench::median(whole));
    std::printf("  its two section reads alone:                       %10.1f\n",
                bench::median(calls));
    std::printf("  the module's own work (paired difference):         %10.1f\n",
                bench::median(own));
    std::printf("  the same values read key by key (7 to 12 calls):   %10.1f\n",
                bench::median(keys));
    std::printf("  floor: GetFileAttributesExA + a scan of the message: %8.2f\n",
                bench::median(floors));
    std::printf("  monitor / floor:                                   %9.1fx\n",
                bench::median(whole) / bench::median(floors));
  }
  ::FreeLibrary(module);
  return 0;
}
