// A figure, not a test: what qunguan.dll's keyword monitor costs per clean message, against the
// bare private-profile reads that it makes for one (the group's whitelist and keyword list, with
// a buffer of the store's limit), so that the module's own work shows as the difference.
//
// The store is about 1 MiB: 250 groups with 40 keywords and 200 warning counts each, plus one
// group (in the middle of the file) with the fullest keyword list, 1,700 keywords of two
// characters (10,200 bytes), and one group without a list. The message is 200 bytes holding no
// keyword. Run by hand under Wine from a folder that holds only this program and qunguan.dll
// (the build makes build/win32/monitor-cost for it):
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
  auto monitor_in = [&](const char* group) {
    const char* reply = monitor(message.c_str(), "", group, kMember, "");
    if (reply != nullptr && *reply != '\0') {
      std::fprintf(stderr, "the message was not clean\n");
      std::exit(1);
    }
  };
  // The reads the monitor makes for a clean message from a member who is not whitelisted.
  std::string buffer(10240, '\0');
  auto bare_reads = [&](const char* group) {
    ::GetPrivateProfileStringA(group, "白名单", "", buffer.data(), 10240, store.c_str());
    ::GetPrivateProfileStringA(group, "关键字", "", buffer.data(), 10240, store.c_str());
  };

  const double first_start = now_us();
  monitor_in(kFullGroup);
  const double first = now_us() - first_start;

  // The four series are taken in turn, call by call, so that whatever else the machine does
  // falls on all of them alike; each figure is a median.
  std::vector<double> full, reads_full, bare, reads_bare, own_full, own_bare;
  for (int i = 0; i < messages; ++i) {
    full.push_back(time_us([&] { monitor_in(kFullGroup); }));
    reads_full.push_back(time_us([&] { bare_reads(kFullGroup); }));
    bare.push_back(time_us([&] { monitor_in(kBareGroup); }));
    reads_bare.push_back(time_us([&] { bare_reads(kBareGroup); }));
    own_full.push_back(full.back() - reads_full.back());
    own_bare.push_back(bare.back() - reads_bare.back());
  }

  std::printf("store about 1 MiB, %d messages, medians in microseconds per message\n", messages);
  std::printf("first message, full list (file read, list compiled): %10.1f\n", first);
  std::printf("monitor, full list (1,700 keywords):                 %10.1f\n", median(full));
  std::printf("  its two profile reads alone:                       %10.1f\n", median(reads_full));
  std::printf("  the module's own work (paired difference):         %10.1f\n", median(own_full));
  std::printf("monitor, group without a list:                       %10.1f\n", median(bare));
  std::printf("  its two profile reads alone:                       %10.1f\n", median(reads_bare));
  std::printf("  the module's own work (paired difference):         %10.1f\n", median(own_bare));
  ::FreeLibrary(module);
  return 0;
}
