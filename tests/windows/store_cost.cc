// A figure, not a test: what qunguan.dll's keyword monitor costs per clean message, each figure
// against its floor measured in the same run, on the stores of the Linux store bench
// (bench/store_exports_bench.cc): 250 groups per MiB, each with 40 keywords, a whitelist and 200
// warning counts, plus group 20001 last with the full keyword list (1,700 two-character
// keywords, about 10 KB); the 10 KiB store is that group alone. Messages are 200 bytes that hold
// no keyword, sent to group 20001.
//   - a clean message, 1 MiB store left alone for a while, against GetFileAttributesExA of the
//     store plus a scan of the message (memchr for a byte it does not hold); and the same within
//     two seconds of a change, while the copy is young and the folder's notification is checked
//     at each message;
//   - the same at 10 MiB against 10 KiB (taken in turn, block by block);
//   - a clean message right after the module's own write (a warning counted), against the floor
//     also right after a write; and one on a store whose last-write time lies 8 hours ahead;
//   - the first message after a hand edit (one byte of a warning count rewritten in place, as
//     an editor saves) against one read of the whole file into a fresh buffer.
// Run under Wine from a folder that holds only this program and the qunguan.dll to measure
// (the build makes build/win64/store-cost for it); it writes 群管.ini beside itself:
//   scripts/wine_run.sh build/win64/store-cost/store_cost.exe [--quick]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "bench/store_cost_store.h"
#include "tests/windows/module_calls.h"

namespace {

using MonitorExport = const char*(__stdcall*)(const char*, const char*, const char*, const char*,
                                              const char*);
using namespace store_cost;

const char kMember[] = "55555";

void fail(const char* what) {
  std::fprintf(stderr, "store_cost: %s failed (%lu)\n", what, ::GetLastError());
  std::exit(1);
}

void write_whole(const std::string& path, const std::string& bytes) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    fail("writing the store");
  }
  ::CloseHandle(file);
}

// One byte of a warning count rewritten in place, as an editor that saves in place does.
void hand_edit(const std::string& path, std::size_t offset, int round) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const char digit = static_cast<char>('1' + round % 9);
  DWORD written = 0;
  LONG high = 0;
  if (file == INVALID_HANDLE_VALUE ||
      ::SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !::WriteFile(file, &digit, 1, &written, nullptr) || written != 1) {
    fail("hand edit");
  }
  ::CloseHandle(file);
}

// The floor of a read after a change: the whole file into a fresh buffer.
std::size_t read_file(const std::string& path) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail("reading the store");
  const DWORD size = ::GetFileSize(file, nullptr);
  std::string bytes(size, '\0');
  DWORD read = 0;
  if (!::ReadFile(file, bytes.data(), size, &read, nullptr)) fail("reading the store");
  ::CloseHandle(file);
  return read + (std::memchr(bytes.data(), 0, read) != nullptr ? 1 : 0);
}

// Sets the last-write time of the file at `path` `hours` ahead of now, as an archive made in
// another time zone leaves it.
void set_last_write_ahead(const std::string& path, int hours) {
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail("opening the store for its times");
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ahead;
  ahead.LowPart = now.dwLowDateTime;
  ahead.HighPart = now.dwHighDateTime;
  ahead.QuadPart += static_cast<ULONGLONG>(hours) * 3600 * 10000000;
  const FILETIME time = {ahead.LowPart, ahead.HighPart};
  const bool set = ::SetFileTime(file, nullptr, nullptr, &time) != 0;
  ::CloseHandle(file);
  if (!set) fail("setting the store's last-write time");
}

struct Row {
  std::string item, what;
  double figure_us, floor_us;
  std::string target;
  double limit;
};
std::vector<Row> rows;

void print_table() {
  std::printf("| item | what | figure | floor | ratio | target | met |\n");
  std::printf("|---|---|---:|---:|---:|---|---|\n");
  for (const Row& row : rows) {
    const auto us = [](double value) {
      char text[32];
      std::snprintf(text, sizeof text, value >= 1000 ? "%.2f ms" : "%.2f us",
                    value >= 1000 ? value / 1000 : value);
      return std::string(text);
    };
    std::string ratio, met;
    if (row.floor_us > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3fx", row.figure_us / row.floor_us);
      ratio = text;
      if (row.limit > 0) met = row.figure_us / row.floor_us <= row.limit ? "yes" : "**no**";
    }
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.item.c_str(), row.what.c_str(),
                us(row.figure_us).c_str(), row.floor_us > 0 ? us(row.floor_us).c_str() : "",
                ratio.c_str(), row.target.c_str(), met.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::string folder = testhost::program_dir();
  const std::string store = folder + "群管.ini";
  const std::string small = make_store(0);
  const std::string medium = make_store(250);
  const std::string large = make_store(2500);
  write_whole(store, medium);

  HMODULE module = ::LoadLibraryA((folder + "qunguan.dll").c_str());
  if (module == nullptr) fail("loading qunguan.dll beside this program");
  const auto monitor = reinterpret_cast<MonitorExport>(
      reinterpret_cast<void*>(::GetProcAddress(module, QUNGUAN_NAME_KEYWORD_MONITOR)));
  if (monitor == nullptr) fail("finding the keyword monitor");
  const std::string message = clean_message();
  const auto clean = [&] {
    const char* reply = monitor(message.c_str(), "", kGroup, kMember, "");
    if (reply != nullptr && *reply != '\0') fail("a clean message (it was answered)");
  };
  const auto floor = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(store.c_str(), GetFileExInfoStandard, &data)) fail("attributes");
    if (std::memchr(message.data(), '\n', message.size()) != nullptr) fail("scan");
  };
  // Samples of `figure` and `base` taken in turn, so that whatever else the machine does falls
  // on both alike; medians of each.
  const auto in_turn = [&](int count, const std::function<void()>& figure,
                           const std::function<void()>& base, double& figure_us, double& base_us) {
    std::vector<double> a, b;
    for (int i = 0; i < count; ++i) {
      double start = bench::now_us();
      figure();
      a.push_back(bench::now_us() - start);
      start = bench::now_us();
      base();
      b.push_back(bench::now_us() - start);
    }
    figure_us = bench::median(a);
    base_us = bench::median(b);
  };
  const int messages = quick ? 300 : 3000;

  // A copy is young for two seconds after a change of its file, and checks the folder's change
  // notification at each message meanwhile; after that its stamp alone tells.
  const auto settle = [&] {
    for (int i = 0; i < 20; ++i) clean();  // the first reads and parses the store
    ::Sleep(2500);
    clean();
  };
  double message_us = 0, floor_us = 0;
  {
    write_whole(store, medium);
    for (int i = 0; i < 20; ++i) clean();
    double young_us = 0, young_floor_us = 0;
    in_turn(quick ? 100 : 200, clean, floor, young_us, young_floor_us);
    rows.push_back(Row{"1", "clean message, 1 MiB store, within two seconds of a change", young_us,
                       young_floor_us, "", 0});
  }
  settle();
  in_turn(messages, clean, floor, message_us, floor_us);
  rows.push_back(Row{"1", "clean message, full list, 1 MiB store unchanged for a while", message_us,
                     floor_us, "<= 5x GetFileAttributesExA + scan of the message", 5});

  // Right after the module's own write: one warning written, by a member never warned before (so
  // nobody reaches the removal), then the clean message; the floor is taken right after the same
  // write too, since the write leaves the processor's caches holding the file's bytes.
  {
    const std::string offence = "这里有" + keyword(0) + "出现";  // the list's first
    int next_member = 50000000;
    const auto offend = [&] {
      const std::string member = std::to_string(++next_member);
      const char* reply = monitor(offence.c_str(), "", kGroup, member.c_str(), "");
      if (reply == nullptr || *reply == '\0') fail("an offence (it was not answered)");
    };
    write_whole(store, medium);
    settle();
    std::vector<double> after, after_floor;
    for (int i = 0; i < (quick ? 30 : 150); ++i) {
      offend();
      double start = bench::now_us();
      clean();
      after.push_back(bench::now_us() - start);
      offend();
      start = bench::now_us();
      floor();
      after_floor.push_back(bench::now_us() - start);
    }
    rows.push_back(Row{"1",
                       "clean message right after the module's own write, 1 MiB store (floor: "
                       "also right after a write)",
                       bench::median(after), bench::median(after_floor), "", 0});
  }

  // A last-write time 8 hours ahead: once seen unchanged for two seconds the copy settles like
  // any other.
  {
    write_whole(store, medium);
    set_last_write_ahead(store, 8);
    settle();
    double future_us = 0, future_floor_us = 0;
    in_turn(messages, clean, floor, future_us, future_floor_us);
    rows.push_back(Row{"1",
                       "clean message, 1 MiB store with a last-write time 8 hours ahead, "
                       "unchanged for a while",
                       future_us, future_floor_us,
                       "<= 5x GetFileAttributesExA + scan of the message", 5});
  }

  // 10 MiB against 10 KiB, block by block in turn (one store path per process).
  std::vector<double> small_us, large_us;
  for (int block = 0; block < 4; ++block) {
    const bool is_large = block % 2 == 1;
    write_whole(store, is_large ? large : small);
    settle();
    double figure = 0, unused = 0;
    in_turn(
        messages / 2, clean, [] {}, figure, unused);
    (is_large ? large_us : small_us).push_back(figure);
  }
  const double small_median = (small_us[0] + small_us[1]) / 2;
  const double large_median = (large_us[0] + large_us[1]) / 2;
  rows.push_back(Row{"2", "clean message, 10 KiB store", small_median, 0, "", 0});
  rows.push_back(Row{"2", "clean message, 10 MiB store (floor: the same at 10 KiB)", large_median,
                     small_median, "<= 1.5x 10 KiB", 1.5});

  // The first message after a hand edit.
  for (const bool is_large : {false, true}) {
    write_whole(store, is_large ? large : medium);
    const std::size_t offset =
        (is_large ? large : medium).find("警告记录=") + std::strlen("警告记录=");
    settle();
    int round = 0;
    const int count = quick ? 30 : (is_large ? 100 : 300);
    std::vector<double> first, read;
    for (int i = 0; i < count; ++i) {
      hand_edit(store, offset, ++round);
      double start = bench::now_us();
      clean();
      first.push_back(bench::now_us() - start);
      hand_edit(store, offset, ++round);
      start = bench::now_us();
      read_file(store);
      read.push_back(bench::now_us() - start);
      clean();
    }
    rows.push_back(Row{"3",
                       std::string("first message after a hand edit, ") +
                           (is_large ? "10 MiB" : "1 MiB") + " store",
                       bench::median(first), bench::median(read), "<= 4x one read of the file", 4});
  }
  ::FreeLibrary(module);
  ::DeleteFileA(store.c_str());
  print_table();
  return 0;
}
