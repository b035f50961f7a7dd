// The store and message of the monitor's cost figure, shared by the Windows program
// (tests/windows/monitor_cost.cc) and the Linux one (bench/monitor_cost_bench.cc), so that both
// builds' rows describe the same work.
//
// About 1 MiB: 250 groups with 40 keywords and 200 warning counts each, plus one group (in the
// middle of the file) with the fullest keyword list, 1,700 keywords of two characters (10,200
// bytes), one group without a list, one group with 40 keywords and 5,000 warning counts, and one
// group with 40 keywords and every setting set (the loose mode, exception phrases, flood, repeat
// and link limits; its messages come from a new member each time, so that no limit is reached).
// The message is 200 bytes holding no keyword. Compiled with the GBK execution character set.
#ifndef QUNGUAN_TESTS_WINDOWS_MONITOR_COST_STORE_H_
#define QUNGUAN_TESTS_WINDOWS_MONITOR_COST_STORE_H_

#include <fstream>
#include <string>

namespace monitor_cost {

constexpr int kGroups = 250;
constexpr char kFullGroup[] = "10001";
constexpr char kBareGroup[] = "10002";
constexpr char kCrowdedGroup[] = "10003";
constexpr char kSettingsGroup[] = "10004";
constexpr int kCrowdedCounts = 5000;
constexpr char kMember[] = "55555";

struct Group {
  const char* label;
  const char* number;
};
constexpr Group kMeasuredGroups[] = {{"full list (1,700 keywords)", kFullGroup},
                                     {"group without a list", kBareGroup},
                                     {"40 keywords, 5,000 warning counts", kCrowdedGroup},
                                     {"40 keywords, every setting set", kSettingsGroup}};

// The i-th of the GB2312 characters from B0A1 on.
inline std::string character(int i) {
  return {static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)};
}

inline std::string full_list() {
  std::string list;
  for (int k = 0; k < 1700; ++k) list += character(k % 40) + character(40 + k / 40) + "，";
  return list;
}

inline std::string small_list(int group) {
  std::string list;
  for (int k = 0; k < 40; ++k) list += character((group + k) % 80) + character(100 + k) + "，";
  return list;
}

// 200 bytes of characters that no list uses, with ASCII between them.
inline std::string clean_message() {
  std::string message;
  for (int i = 0; message.size() < 200; ++i) message += i % 5 == 4 ? "ok" : character(300 + i);
  message.resize(200, ' ');
  return message;
}

inline void write_store(const std::string& path) {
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

}  // namespace monitor_cost

#endif  // QUNGUAN_TESTS_WINDOWS_MONITOR_COST_STORE_H_
