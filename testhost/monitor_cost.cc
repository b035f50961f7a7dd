// A figure, not a test: what qunguan.dll's keyword monitor costs per clean message, against the
// private-profile calls that it makes for one, so that the module's own work shows as the
// difference; and those calls (one GetPrivateProfileSectionA of the group's section and one of
// [群管]) against the GetPrivateProfileStringA calls that reading each key alone takes (the
// whitelist, the keyword list, and five settings in the group's section and, where it has none,
// in [群管]: seven to twelve calls).
//
// The store is about 1 MiB: 250 groups with 40 keywords and 200 warning counts each, plus one
// group (in the middle of the file) with the fullest keyword list, 1,700 keywords of two
// characters (10,200 bytes), one group without a list, and one group with 40 keywords and 5,000
// warning counts, and one group with 40 keywords and every setting set (the loose mode, exception
// phrases, flood, repeat and link limits; its messages come from a new member each time, so
// that no limit is reached). The message is 200 bytes holding no keyword. Run by hand under Wine
// from a folder that holds only this program and qunguan.dll (the build makes
// build/win32/monitor-cost for it):
//   scripts/wine-run.sh build/win32/monitor-cost/monitor_cost.exe [messages]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/export_abi.h"

namespace {

using MonitorExport = const char*(__stdcall*)(const char*, const char*, const char*, const char*,
                                              const char*);

constexpr int kGroups = 250;
const char kFullGroup[] = "10001";
const char kBareGroup[] = "10002";
const char kCrowdedGroup[] = "10003";
const char kSettingsGroup[] = "10004";
constexpr int kCrowdedCounts = 5000;
const char kMember[] = "55555";

std::string folder_of_this_program() {
  char buffer[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of('\\') + 1);
}

// The i-th of the GB2312 characters from B0A1 on.
std::string character(int i) {
  return {static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)};
}

std::string full_list() {
  std::string list;
  for (int k = 0; k < 1700; ++k) list += character(k % 40) + character(40 + k / 40) + "，";
  return list;
}

std::string small_list(int group) {
  std::string list;
  for (int k = 0; k < 40; ++k) list += character((group + k) % 80) + character(100 + k) + "，";
  return list;
}

// 200 bytes of characters that no list uses, with ASCII between them.
std::string clean_message() {
  std::string message;
  for (int i = 0; message.size() < 200; ++i) message += i % 5 == 4 ? "ok" : character(300 + i);
  message.resize(200, ' ');
  return message;
}

void write_store(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "[群管]\r\n管理员=111，\r\n超级管理员=90009，\r\n";
  for (int g = 0; g < kGroups; ++g) {
    if (g == kGroups / 2) {
      out << "[" << kFullGroup << "]\r\n关键字=" << full_list() << "\r\n";
      out << "[" << kBareGroup << "]\r\n" << kMember << "警告记录=1\r\n";
      out << "[" << kCrowdedGroup << "]\r\n关键字=" << small_list(g) << "\r\n";
      for (int m = 0; m < kCrowdedCounts; ++m) out << 4000000 + m << "警告记录=1\r\n";
      out << "[" << kSettingsGroup << "]\r\n关键字=" << small_list(g) << "\r\n白名单=123，\r\n"
          << "匹配方式=宽松\r\n例外词=大麻烦，路口交通，\r\n警告上限=5\r\n警告有效天数=30\r\n"
          << "刷屏限制=10/5\r\n复读限制=3\r\n禁止链接=1\r\n链接白名单=qq.com，example.org，\r\n";
      for (int m = 0; m < 200; ++m) out << 3000000 + m << "警告记录=" << m % 3 << "\r\n";
    }
    out << "[" << 2000000 + g << "]\r\n关键字=" << small_list(g) << "\r\n白名单=123，456，\r\n";
    for (int m = 0; m < 200; ++m) out << 3000000 + m << "警告记录=" << m % 3 << "\r\n";
  }
}

double now_us() {
  LARGE_INTEGER frequency, count;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// Times one call.
template <class Call>
double time_us(Call call) {
  const double start = now_us();
  call();
  return now_us() - start;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int messages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string folder = folder_of_this_program();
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

  const double first_start = now_us();
  monitor_in(kFullGroup);
  const double first = now_us() - first_start;

  std::printf("store about 1 MiB, %d messages, medians in microseconds per message\n", messages);
  std::printf("first message, full list (file read, list compiled): %10.1f\n", first);
  struct Group {
    const char* label;
    const char* number;
  };
  const Group groups[] = {{"full list (1,700 keywords)", kFullGroup},
                          {"group without a list", kBareGroup},
                          {"40 keywords, 5,000 warning counts", kCrowdedGroup},
                          {"40 keywords, every setting set", kSettingsGroup}};
  for (const Group& group : groups) {
    // The series are taken in turn, call by call, so that whatever else the machine does falls
    // on all of them alike; each figure is a median.
    std::vector<double> whole, calls, keys, own;
    for (int i = 0; i < messages; ++i) {
      whole.push_back(time_us([&] { monitor_in(group.number); }));
      calls.push_back(time_us([&] { section_reads(group.number); }));
      keys.push_back(time_us([&] { key_reads(group.number); }));
      own.push_back(whole.back() - calls.back());
    }
    std::printf("%s\n", group.label);
    std::printf("  monitor, per message:                              %10.1f\n", median(whole));
    std::printf("  its two section reads alone:                       %10.1f\n", median(calls));
    std::printf("  the module's own work (paired difference):         %10.1f\n", median(own));
    std::printf("  the same values read key by key (7 to 12 calls):   %10.1f\n", median(keys));
  }
  ::FreeLibrary(module);
  return 0;
}
