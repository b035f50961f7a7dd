// A clean message through the keyword monitor's export in a group that matches loosely with 50
// exception phrases, against the same message in a group with the same list and no settings
// (exact bytes, no exceptions), in the same run and the same store; and in a group that matches
// by pinyin (no exceptions). The list is the store's
// fullest (1,700 keywords of two characters); the message is 200 bytes of characters that also
// begin keywords, holding none, with a blank now and then. The two groups are called in turn,
// call by call, so that both see the same machine.
//
//   match_exports_bench [--quick]
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "filter/keyword_matcher.h"
#include "utility/module_paths.h"

namespace {

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

std::string level1_character(int index) {
  return {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
}

std::string keyword_list() {
  std::string list;
  for (int i = 0; i < 1700; ++i) {
    list += level1_character(i % 3760) + level1_character((i * 37 + 11) % 3760) + "，";
  }
  return list;
}

std::string exception_list() {
  std::string list;
  for (int i = 0; i < 50; ++i) {
    list +=
        level1_character(100 + i) + level1_character(200 + i) + level1_character(300 + i) + "，";
  }
  return list;
}

// Keyword first characters with a blank now and then, so that the loose walk has threads to
// follow, but no keyword and no exception.
std::string clean_message(const std::string& list) {
  for (int seed = 0;; ++seed) {
    std::string text;
    for (int i = 0; text.size() < 200; ++i) {
      text += i % 7 == 3 ? std::string(" ") : level1_character((i * 53 + seed * 7) % 1700);
    }
    qunguan::KeywordMatchers probe;
    const qunguan::MatchSettings loose{qunguan::MatchMode::kLoose, qunguan::GbkText()};
    const qunguan::MatchSettings pinyin{qunguan::MatchMode::kPinyin, qunguan::GbkText()};
    if (probe.first_keyword(list, text, false, loose).empty() &&
        probe.first_keyword(list, text, false, pinyin).empty()) {
      return text;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  char pattern[] = "/tmp/match_exports_bench_XXXXXX";
  const char* home = mkdtemp(pattern);
  if (home == nullptr) return 2;
  const std::string list = keyword_list();
  const std::string store = "[群管]\r\n管理员=10001，\r\n[20001]\r\n关键字=" + list +
                            "\r\n[20002]\r\n关键字=" + list +
                            "\r\n匹配方式=宽松\r\n例外词=" + exception_list() +
                            "\r\n[20003]\r\n关键字=" + list + "\r\n匹配方式=拼音\r\n";
  const std::string path = std::string(home) + "/" + qunguan::kStoreFileName;
  std::ofstream(path, std::ios::binary) << store;
  setenv("QUNGUAN_HOME", home, 1);
  void* module = dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto monitor = reinterpret_cast<Command>(dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  const std::string content = clean_message(list);

  const int samples = quick ? 21 : 201;
  constexpr int kBatch = 50;
  std::vector<double> exact, loose, pinyin;
  for (int s = 0; s < samples; ++s) {
    for (const char* group : {"20001", "20002", "20003"}) {
      const double start = bench::cpu_ns();
      for (int i = 0; i < kBatch; ++i) {
        const char* reply = monitor(content.c_str(), nullptr, group, "40001", nullptr);
        if (reply != nullptr && *reply != '\0') return 3;  // the message must be clean
      }
      (group[4] == '1'   ? exact
       : group[4] == '2' ? loose
                         : pinyin)
          .push_back((bench::cpu_ns() - start) / kBatch / 1000);
    }
  }
  const double e = bench::median(exact), l = bench::median(loose), p = bench::median(pinyin);
  std::printf("| clean 200-byte message, 1,700 keywords, exact, no exceptions | %.2f us |\n", e);
  std::printf("| the same in loose mode with 50 exception phrases | %.2f us |\n", l);
  std::printf("| ratio | %.3fx | target <= 1.3x: %s |\n", l / e, l / e <= 1.3 ? "met" : "NOT met");
  std::printf("| the same in pinyin mode, no exceptions | %.2f us |\n", p);
  std::printf("| ratio | %.3fx | target <= 1.3x: %s |\n", p / e, p / e <= 1.3 ? "met" : "NOT met");
  dlclose(module);
  unlink(path.c_str());
  std::string lock = std::string(home) + "/.群管.ini.lock";
  unlink(lock.c_str());
  rmdir(home);
  return 0;
}
