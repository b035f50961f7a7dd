// The store's figures through the real exports of libqunguan.so, each against its floor measured
// in the same run: the module is loaded with dlopen, QUNGUAN_HOME points at a scratch folder
// holding a generated 群管.ini, and the keyword monitor is called by its GBK name, as a host does.
//
//   store_exports_bench [--quick]     (scripts/bench.sh runs it; the folder goes to $TMPDIR)
//
// Stores: 250 groups per MiB, each with 40 keywords, a whitelist and 200 warning counts, plus
// group 20001 last with the full keyword list (1,700 two-character keywords, about 10 KB). The
// 10 KiB store is that group alone. Messages are 200 bytes of text that holds no keyword.
// Every figure is a median of repeated samples; it prints a Markdown table of figures, floors
// and ratios against the targets.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "bench/store_cost_store.h"
#include "filter/keyword_matcher.h"
#include "store/file_store.h"
#include "store/group_settings.h"
#include "store/profile_store.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using bench::median_after_ns;
using bench::median_ns;
using namespace store_cost;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

bool quick = false;

int samples(int full) { return quick ? std::max(5, full / 5) : full; }

// ---- Files
// ---------------------------------------------------------------------------------------

void fail(const std::string& what) {
  std::fprintf(stderr, "store_exports_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a new store in place by rename, with a modification time an hour back: a file unchanged
// for a while.
void install_store(const std::string& home, const std::string& bytes) {
  const std::string store = home + "/" + qunguan::kStoreFileName;
  write_file(store + ".new", bytes);
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  if (utimensat(AT_FDCWD, (store + ".new").c_str(), times, 0) != 0) fail("utimensat");
  if (rename((store + ".new").c_str(), store.c_str()) != 0) fail("rename");
}

// The floor of a clean message: one stat of the file and one memchr over the content.
void stat_and_memchr(const std::string& store, const std::string& content) {
  struct stat status {};
  if (stat(store.c_str(), &status) != 0) fail("stat");
  volatile const void* found = std::memchr(content.data(), '\x01', content.size());
  (void)found;
}

// The floor of a first read: one read of the whole file into a fresh buffer and one memchr.
void read_and_memchr(const std::string& store) {
  const int fd = open(store.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) fail("open");
  char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(status.st_size) + 1));
  std::size_t filled = 0;
  for (ssize_t n; (n = read(fd, buffer + filled,
                            static_cast<std::size_t>(status.st_size) + 1 - filled)) > 0;) {
    filled += static_cast<std::size_t>(n);
  }
  volatile const void* found = std::memchr(buffer, '\0', filled);
  (void)found;
  std::free(buffer);
  close(fd);
}

// The floor of an offence: one atomic rewrite of the same bytes beside the store (temporary file,
// fsync, rename, fsync of the folder).
void atomic_rewrite(const std::string& home, const std::string& bytes) {
  const std::string temporary = home + "/.floor.tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fail("open floor");
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) fail("write floor");
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0 || close(fd) != 0) fail("fsync floor");
  if (rename(temporary.c_str(), (home + "/floor.ini").c_str()) != 0) fail("rename floor");
  const int dir = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) fail("fsync folder");
  close(dir);
}

// An external edit: one byte of another group's whitelist changed in place.
void hand_edit(const std::string& store, std::size_t offset, int round) {
  const int fd = open(store.c_str(), O_WRONLY | O_CLOEXEC);
  const char digit = static_cast<char>('1' + round % 9);
  if (fd < 0 || pwrite(fd, &digit, 1, static_cast<off_t>(offset)) != 1) fail("hand edit");
  close(fd);
}

long resident_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

// ---- The report
// ----------------------------------------------------------------------------------

struct Row {
  std::string item;
  std::string what;
  double figure_us;
  double floor_us;  // 0: none
  std::string target;
  double limit;         // ratio limit; 0: none
  bool memory = false;  // figure and floor in MiB, not us
};
std::vector<Row> rows;

void add(Row row) {
  rows.push_back(row);
  std::fprintf(stderr, "  %s %s: %.2f us\n", row.item.c_str(), row.what.c_str(), row.figure_us);
}

void print_table() {
  std::printf("| item | what | figure | floor | ratio | target | met |\n");
  std::printf("|---|---|---:|---:|---:|---|---|\n");
  for (const Row& row : rows) {
    const double ratio = row.floor_us > 0 ? row.figure_us / row.floor_us : 0;
    const bool met = row.limit == 0 || ratio <= row.limit;
    auto figure = [&row](double us) {
      char text[64];
      if (row.memory)
        std::snprintf(text, sizeof text, "%.1f MiB", us);
      else if (us >= 1000)
        std::snprintf(text, sizeof text, "%.2f ms", us / 1000);
      else
        std::snprintf(text, sizeof text, "%.2f us", us);
      return std::string(text);
    };
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.item.c_str(), row.what.c_str(),
                row.figure_us < 0 ? "" : figure(row.figure_us).c_str(),
                row.floor_us > 0 ? figure(row.floor_us).c_str() : "",
                row.floor_us > 0 ? (std::to_string(ratio).substr(0, 5) + "x").c_str() : "",
                row.target.c_str(),
                row.limit == 0 ? ""
                : met          ? "yes"
                               : "**no**");
  }
}

}  // namespace

int main(int argc, char** argv) {
  quick = argc > 1 && std::string(argv[1]) == "--quick";
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-store-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  const std::string home = pattern;
  const std::string store = home + "/" + qunguan::kStoreFileName;
  setenv("QUNGUAN_HOME", home.c_str(), 1);

  const std::string small = make_store(0);
  const std::string medium = make_store(250);
  const std::string large = make_store(2500);
  std::fprintf(stderr, "stores: %zu, %zu, %zu bytes in %s\n", small.size(), medium.size(),
               large.size(), home.c_str());

  // Item 5 first, in a child of its own: the resident memory that loading the 10 MiB store adds
  // to a process that has the module loaded and has answered a message without a store.
  {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) fail("pipe");
    const pid_t child = fork();
    if (child == 0) {
      void* module = dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) _exit(3);
      auto monitor = reinterpret_cast<Command>(dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
      const std::string content = clean_message();
      monitor(content.c_str(), nullptr, kGroup, "40001", nullptr);
      const long before = resident_kib("VmRSS:");
      install_store(home, large);
      monitor(content.c_str(), nullptr, kGroup, "40001", nullptr);
      const long after = resident_kib("VmRSS:");
      // Then a message in every group, so that every section's keys are indexed.
      for (int group = 0; group < 2500; ++group) {
        monitor(content.c_str(), nullptr, std::to_string(300000 + group).c_str(), "40001", nullptr);
      }
      const long after_all = resident_kib("VmRSS:");
      char text[96];
      const int length = std::snprintf(text, sizeof text, "%ld %ld %ld", before, after, after_all);
      if (write(pipe_fds[1], text, static_cast<std::size_t>(length)) != length) _exit(4);
      _exit(0);
    }
    close(pipe_fds[1]);
    char text[96] = {};
    if (read(pipe_fds[0], text, sizeof text - 1) <= 0) fail("resident memory child");
    int status = 0;
    waitpid(child, &status, 0);
    long before = 0;
    long after = 0;
    long after_all = 0;
    std::sscanf(text, "%ld %ld %ld", &before, &after, &after_all);
    const double added = static_cast<double>(after - before) * 1024;
    rows.push_back(Row{"5", "resident memory added by loading the 10 MiB store (floor: the file)",
                       added / 1048576, static_cast<double>(large.size()) / 1048576,
                       "<= 2x the file", 2, true});
    rows.push_back(Row{"5",
                       "  and after a message in each of its 2,501 groups (every section indexed)",
                       static_cast<double>(after_all - before) * 1024 / 1048576,
                       static_cast<double>(large.size()) / 1048576, "<= 2x the file", 2, true});
    fs::remove(store);
  }

  void* module = dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto monitor = reinterpret_cast<Command>(dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  if (monitor == nullptr) fail("no keyword monitor export");

  const std::string content = clean_message();
  const std::string offence = "这里有" + keyword(0) + "出现";
  int next_member = 50000000;
  auto clean = [&] { monitor(content.c_str(), nullptr, kGroup, "40001", nullptr); };
  // One warning written, by a member never warned before (so nobody reaches the removal).
  auto offend = [&] {
    const std::string member = std::to_string(++next_member);
    monitor(offence.c_str(), nullptr, kGroup, member.c_str(), nullptr);
  };

  // The matcher alone on the same list and message: what the store does not account for.
  const std::string full_list = keyword_list(kFullListKeywords);
  qunguan::KeywordMatchers matchers;
  const double matcher_us =
      median_ns(samples(41), 20, [&] { matchers.first_keyword(full_list, content, false); }) / 1000;

  // The store alone: the module's store code in this process, making the reads that the
  // monitor makes for a clean message (what the message needs of the group's section and of
  // [群管], as GroupSettings reads it: the first read looks at the file, the second takes it as
  // that one found it) and for an offence (the count read and written). Its own cache, so the
  // module's copy and this one see the same edits.
  qunguan::ProfileFiles files;
  const qunguan::GbkText store_path = qunguan::make_text(store);
  auto clean_store = [&] {
    const qunguan::FileStore group_store(files, store_path);
    const qunguan::GroupSettings settings(group_store, kGroup);
  };
  auto offend_store = [&] {
    const std::string key = std::to_string(++next_member) + "警告记录";
    files.read(store_path, kGroup, key);
    files.write(store_path, kGroup, key, "1");
  };

  struct Size {
    const char* label;
    const std::string* bytes;
  };
  const Size sizes[] = {{"10 KiB", &small}, {"1 MiB", &medium}, {"10 MiB", &large}};
  double clean_small_us = 0;
  double clean_small_store_us = 0;
  for (const Size& size : sizes) {
    std::fprintf(stderr, "%s store\n", size.label);
    install_store(home, *size.bytes);
    // "Unchanged for a while": the file's change time, which no program can set back, must lie
    // more than the store's settling time (2 s) back before its copy is trusted on a stat alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (int i = 0; i < 5; ++i) clean();
    const double floor_us =
        median_ns(samples(41), 1000, [&] { stat_and_memchr(store, content); }) / 1000;
    const double clean_us = median_ns(samples(41), 20, clean) / 1000;
    for (int i = 0; i < 5; ++i) clean_store();
    const double clean_store_us = median_ns(samples(41), 100, clean_store) / 1000;
    const std::string label = size.label;
    if (label == "1 MiB") {
      add(Row{"1", "clean message, full list, 1 MiB store, file unchanged for a while", clean_us,
              floor_us, "<= 10x stat + memchr", 10});
      add(Row{"1", "  store alone (its two section reads)", clean_store_us, floor_us,
              "<= 10x stat + memchr", 10});
      // The same figure against the target of a message decided without any lock.
      add(Row{"13.2", "clean message as above: no lock, one look at the file", clean_us, floor_us,
              "<= 3x stat + memchr", 3});
      // Right after a write the processor's caches hold the megabyte just written, not the
      // store's index: the floor is measured right after the same write too.
      const double after_write_us = median_after_ns(samples(41), offend, clean) / 1000;
      const double floor_after_write_us =
          median_after_ns(samples(41), offend, [&] { stat_and_memchr(store, content); }) / 1000;
      add(Row{"1",
              "clean message right after the module's own write, 1 MiB store (floor: also right "
              "after a write)",
              after_write_us, floor_after_write_us, "<= 10x stat + memchr", 10});
      const double after_store_write_us =
          median_after_ns(samples(41), offend_store, clean_store) / 1000;
      const double floor_after_store_write_us =
          median_after_ns(samples(41), offend_store, [&] { stat_and_memchr(store, content); }) /
          1000;
      add(Row{"1", "  store alone, right after its own write (floor: also right after a write)",
              after_store_write_us, floor_after_store_write_us, "<= 10x stat + memchr", 10});
      add(Row{"1", "  store alone, right after its own write (floor: warm, as above)",
              after_store_write_us, floor_us, "", 0});
    }
    if (label == "10 KiB") {
      clean_small_us = clean_us;
      clean_small_store_us = clean_store_us;
      add(Row{"2", "clean message, full list, 10 KiB store", clean_us, 0, "", 0});
      add(Row{"2", "  store alone, 10 KiB store", clean_store_us, 0, "", 0});
    }
    if (label == "10 MiB") {
      add(Row{"2", "clean message, full list, 10 MiB store (floor: the same at 10 KiB)", clean_us,
              clean_small_us, "<= 1.5x 10 KiB", 1.5});
      add(Row{"2", "  store alone, 10 MiB store (floor: the same at 10 KiB)", clean_store_us,
              clean_small_store_us, "<= 1.5x 10 KiB", 1.5});
    }
    if (label == "1 MiB" || label == "10 MiB") {
      const int rounds = samples(label == "1 MiB" ? 41 : 15);
      const double offence_us = median_after_ns(
                                    rounds, [] {}, offend) /
                                1000;
      const std::string now = read_file(store);
      const double rewrite_us = median_after_ns(
                                    rounds, [] {}, [&] { atomic_rewrite(home, now); }) /
                                1000;
      add(Row{"3", "offence (count written), " + label + " store", offence_us, rewrite_us,
              "<= 2x one atomic rewrite", 2});

      // Another group's whitelist, edited in place by hand before each message.
      const std::size_t offset = now.find("白名单=30001") + std::strlen("白名单=") + 4;
      int round = 0;
      const double first_us = median_after_ns(
                                  rounds, [&] { hand_edit(store, offset, ++round); }, clean) /
                              1000;
      const double first_store_us =
          median_after_ns(
              rounds, [&] { hand_edit(store, offset, ++round); }, clean_store) /
          1000;
      const double read_us = median_ns(rounds, 1, [&] { read_and_memchr(store); }) / 1000;
      add(Row{"4", "first message after a hand edit, " + label + " store", first_us, read_us,
              "<= 4x read + memchr of the file", 4});
      add(Row{"4", "  store alone, " + label + " store", first_store_us, read_us,
              "<= 4x read + memchr of the file", 4});
    }
  }
  add(Row{"", "matcher alone (plain scan, 1,700 keywords, 200 bytes)", matcher_us, 0, "", 0});

  dlclose(module);
  fs::remove_all(home);
  print_table();
  return 0;
}
