// The generated stores and message of the store's cost figures, shared by the Linux bench
// (bench/store_exports_bench.cc) and the Windows program (testhost/store_cost.cc), so that both
// builds' figures describe the same work.
//
// A store holds 250 groups per MiB, each with 40 keywords, a whitelist and 200 warning counts,
// plus group 20001 last with the full keyword list (1,700 two-character keywords, about 10 KB).
// The message is 200 bytes that hold no keyword. Compiled with the GBK execution character set.
#ifndef QUNGUAN_BENCH_STORE_COST_STORE_H_
#define QUNGUAN_BENCH_STORE_COST_STORE_H_

#include <string>

namespace store_cost {

// The group with the full keyword list, which the figures send their messages to.
constexpr char kGroup[] = "20001";
constexpr int kFullListKeywords = 1700;
constexpr int kGroupKeywords = 40;
constexpr int kWarningsPerGroup = 200;

// The GB2312 level-1 character number `index` (0 to 3759): leads B0-D7, trails A1-FE.
inline std::string level1_character(int index) {
  return {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
}

// The keyword number `index` of the lists: two level-1 characters.
inline std::string keyword(int index) {
  return level1_character(index % 3760) + level1_character((index * 37 + 11) % 3760);
}

// The first `count` keywords, each followed by "，".
inline std::string keyword_list(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += keyword(i) + "，";
  return list;
}

// 200 bytes of level-2 characters (leads D8 and up) whose trail bytes lie below B0: no byte of
// it can begin a keyword.
inline std::string clean_message() {
  std::string text;
  for (int i = 0; text.size() < 200; ++i) {
    text += static_cast<char>(0xD8 + i % 31);
    text += static_cast<char>(0xA1 + i % 14);
  }
  return text;
}

// The section of `group`: its keyword list, a whitelist of three and 200 warning counts.
inline std::string group_section(const std::string& group, const std::string& keywords) {
  std::string text =
      "[" + group + "]\r\n关键字=" + keywords + "\r\n白名单=30001，30002，30003，\r\n";
  for (int member = 0; member < kWarningsPerGroup; ++member) {
    text += std::to_string(100000000 + member * 7) + "警告记录=" + std::to_string(1 + member % 2) +
            "\r\n";
  }
  return text;
}

// A whole store: the administrators, `groups` groups of 40 keywords, then kGroup with the full
// list (make_store(0) is about 10 KiB, make_store(250) about 1 MiB).
inline std::string make_store(int groups) {
  std::string text = "[群管]\r\n管理员=10001，\r\n超级管理员=90009，\r\n";
  const std::string list = keyword_list(kGroupKeywords);
  for (int i = 0; i < groups; ++i) text += group_section(std::to_string(300000 + i), list);
  return text + group_section(kGroup, keyword_list(kFullListKeywords));
}

}  // namespace store_cost

#endif  // QUNGUAN_BENCH_STORE_COST_STORE_H_
