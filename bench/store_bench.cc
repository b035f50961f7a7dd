// The profile store on a file of realistic size: 200 groups with their settings and a keyword
// list of about 10 KB. Handling one message reads five values; an admin command writes one.
//
//   store_bench [--benchmark_filter=...]   (the file goes to $TMPDIR, or /tmp)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/profile_store.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr int kGroups = 200;

std::string keyword_list() {
  std::string list;
  for (int i = 0; list.size() < 10 * 1024; ++i) {
    if (!list.empty()) list += ',';
    list += "关键词" + std::to_string(i);
  }
  return list;
}

std::string group_name(int index) { return std::to_string(100000 + index * 7919); }

// A scratch directory holding one settings file, removed when done.
class SettingsFile {
 public:
  SettingsFile() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    path_ = make_text(dir_ + "/settings.ini");

    std::ofstream out(std::string(path_), std::ios::binary);
    out << "; 群管设置\r\n[全局]\r\n关键词=" << keyword_list() << "\r\n\r\n";
    for (int i = 0; i < kGroups; ++i) {
      out << "[" << group_name(i) << "]\r\n开关=1\r\n警告上限=3\r\n禁言时长=600\r\n"
          << "管理员=10001,10002,10003\r\n欢迎语=欢迎新人,请先阅读群公告\r\n\r\n";
    }
  }
  ~SettingsFile() { std::filesystem::remove_all(dir_); }

  const GbkText& path() const { return path_; }

  // Moves the modification time `seconds` away from now.
  void set_modified(long seconds) const {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + seconds, 0}};
    if (::utimensat(AT_FDCWD, path_.c_str(), times, 0) != 0) std::abort();
  }

 private:
  std::string dir_;
  GbkText path_;
};

void read_five(const GbkText& path, const std::string& group) {
  benchmark::DoNotOptimize(profile_read(path, group, "开关"));
  benchmark::DoNotOptimize(profile_read(path, group, "警告上限"));
  benchmark::DoNotOptimize(profile_read(path, group, "禁言时长"));
  benchmark::DoNotOptimize(profile_read(path, group, "管理员"));
  benchmark::DoNotOptimize(profile_read(path, "全局", "关键词"));
}

// The usual case: the file was last changed long ago, the parsed copy is reused.
void BM_FiveReadsCached(benchmark::State& state) {
  const SettingsFile file;
  file.set_modified(-3600);
  const std::string group = group_name(kGroups - 1);  // the last section: the longest search
  for (auto _ : state) read_five(file.path(), group);
}
BENCHMARK(BM_FiveReadsCached);

// A file changed too recently for its time stamp to be trusted (here: stamped in the future):
// every read loads and parses it again.
void BM_FiveReadsUncached(benchmark::State& state) {
  const SettingsFile file;
  file.set_modified(3600);
  const std::string group = group_name(kGroups - 1);
  for (auto _ : state) read_five(file.path(), group);
}
BENCHMARK(BM_FiveReadsUncached);

// One value changed: parse (or cache), render, write a temporary file, fsync, rename, fsync
// the directory.
void BM_Write(benchmark::State& state) {
  const SettingsFile file;
  const std::string group = group_name(kGroups / 2);
  int counter = 0;
  for (auto _ : state) {
    if (!profile_write(file.path(), group, "警告上限", std::to_string(++counter % 10))) {
      state.SkipWithError("write failed");
      break;
    }
  }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qunguan

BENCHMARK_MAIN();
