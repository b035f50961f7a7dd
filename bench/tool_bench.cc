// qunguan-host's own figures, each against its floor measured in the same run:
//  - check of a 10 MiB 群管.ini against one read of it by the module's profile reading;
//  - replay of a day's log (bench/make_replay_log.py: 200,000 lines, an ordinary mix) as text
//    and as --json, against the module's exports called in-process for the same messages, each
//    routed as the tool routes it, on the same store.
//
//   tool_bench [--quick]     (scripts/bench.sh runs it; scratch files go to $TMPDIR)
//
// Prints a Markdown table of figures, floors and ratios against the targets.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "bench/bench_timing.h"
#include "store/profile_store.h"
#include "tool/chat_log.h"
#include "tool/profile_check.h"
#include "tool/routes.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);
using Info = const char* (*)();

bool quick = false;

void fail(const std::string& what) {
  std::fprintf(stderr, "tool_bench: %s\n", what.c_str());
  std::exit(1);
}

// Seconds of the monotonic clock.
double now_s() { return bench::monotonic_ns() / 1e9; }

// The median over `samples` of the seconds of `measured`, each run right after `before`.
double median_s(int samples, const std::function<void()>& before,
                const std::function<void()>& measured) {
  return bench::median_after_ns(samples, before, measured) / 1e9;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---- Files (GBK: this file is compiled with -fexec-charset=GBK) --------------------------------

// A store that repeats one group's block: each block lists the same keywords twice over.
std::string repeated_blocks(std::size_t size) {
  std::string block = "[20001]\r\n关键字=广告，代练，广告，刷单，代练，\r\n白名单=30004，abc，\r\n";
  block += "30001警告记录=1\r\n30002警告记录=x\r\n";
  std::string text = "[群管]\r\n管理员=10001，\r\n";
  while (text.size() < size) text += block;
  return text;
}

// One group whose keyword list alone fills the file, every keyword listed many times.
std::string one_long_list(std::size_t size) {
  std::string text = "[群管]\r\n管理员=10001，\r\n[20001]\r\n关键字=";
  for (int i = 0; text.size() < size; ++i) text += "词" + std::to_string(i % 1000) + "，";
  return text + "\r\n";
}

struct Row {
  std::string what;
  double figure;
  double floor;
  double target;  // ratio; 0 for none
  std::string target_text;
};
std::vector<Row> rows;

std::string seconds(double s) {
  char text[32];
  if (s >= 1) {
    std::snprintf(text, sizeof text, "%.2f s", s);
  } else {
    std::snprintf(text, sizeof text, "%.1f ms", s * 1000);
  }
  return text;
}

void print_table() {
  std::printf("| what | figure | floor | ratio | target | met |\n|---|---:|---:|---:|---|---|\n");
  for (const Row& row : rows) {
    const double ratio = row.figure / row.floor;
    std::printf("| %s | %s | %s | %.2fx | %s | %s |\n", row.what.c_str(),
                seconds(row.figure).c_str(), seconds(row.floor).c_str(), ratio,
                row.target_text.c_str(),
                row.target == 0       ? ""
                : ratio <= row.target ? "yes"
                                      : "no");
  }
}

// ---- check -------------------------------------------------------------------------------------

void bench_check(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder + "/" + name;
  write_file(path, bytes);
  const int samples = quick ? 3 : 7;
  // One read by the module's profile reading: a fresh reader reads the file and finds the key.
  const double floor = median_s(
      samples, [] {}, [&] { qunguan::profile_read(qunguan::make_text(path), "20001", "关键字"); });
  std::size_t shown = 0;
  const double check = median_s(
      samples, [] {},
      [&] {
        const std::vector<hostsim::Finding> findings = hostsim::check_profile(read_file(path));
        shown = hostsim::findings_text(path, findings).size();
      });
  const double bytes_only = median_s(
      samples, [] {}, [&] { read_file(path); });
  std::fprintf(stderr, "%s: %zu bytes, %zu bytes of findings\n", name.c_str(), bytes.size(), shown);
  rows.push_back(Row{"check, 10 MiB of " + name + " (floor: one read of the file by the module)",
                     check, floor, 5, "<= 5x one read"});
  rows.push_back(
      Row{"  the same check (floor: reading the file's bytes alone)", check, bytes_only, 0, ""});
}

// ---- replay ------------------------------------------------------------------------------------

// The module's exports for every message of the log, routed as the tool routes them, with
// `home` holding the store.
double exports_for(const std::string& module_path, const std::string& stand_in,
                   const hostsim::ChatLog& log) {
  void* api = dlopen(stand_in.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (api == nullptr) fail(std::string("cannot load ") + stand_in + ": " + dlerror());
  void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) fail(std::string("cannot load ") + module_path + ": " + dlerror());
  auto info = reinterpret_cast<Info>(dlsym(module, QUNGUAN_NAME_INFO));
  const hostsim::Routes routes = hostsim::Routes::from_description(info());
  std::vector<Command> exports;
  for (const hostsim::Route& route : routes.all()) {
    exports.push_back(reinterpret_cast<Command>(dlsym(module, route.export_name.c_str())));
  }
  const double start = now_s();
  for (const hostsim::LogMessage& message : log.messages) {
    const hostsim::RoutedMessage routed = routes.route(message.text);
    if (routed.route == nullptr) continue;
    const Command command = exports[static_cast<std::size_t>(routed.route - routes.all().data())];
    command(routed.content.c_str(), "", message.group.c_str(), message.member.c_str(), "");
  }
  const double took = now_s() - start;
  dlclose(module);
  dlclose(api);
  return took;
}

double run_tool(const std::string& tool, const std::string& home, const std::string& log,
                const char* extra) {
  const std::string command =
      "'" + tool + "' --home '" + home + "' replay '" + log + "' " + extra + " >/dev/null 2>&1";
  const double start = now_s();
  if (std::system(command.c_str()) != 0) fail("failed: " + command);
  return now_s() - start;
}

void bench_replay(const std::string& folder) {
  const int lines = quick ? 20000 : 200000;
  const std::string store = folder + "/" + qunguan::kStoreFileName;
  const std::string pristine = folder + "/pristine.ini";
  const std::string log_path = folder + "/day.log";
  const std::string make = std::string("python3 '") + QUNGUAN_SOURCE +
                           "/bench/make_replay_log.py' " + std::to_string(lines) + " '" + pristine +
                           "' '" + log_path + "'";
  if (std::system(make.c_str()) != 0) fail("failed: " + make);
  const hostsim::ChatLog log = hostsim::parse_chat_log(read_file(log_path));
  const std::string tool = std::string(QUNGUAN_BUILD) + "/qunguan-host";
  const std::string stand_in = std::string(QUNGUAN_BUILD) + "/qunguan-host-cqapi/libcqapi.so";
  const std::string removals = folder + "/removals.txt";
  setenv("QUNGUAN_HOME", folder.c_str(), 1);
  setenv("CQAPI_LOG", removals.c_str(), 1);
  auto fresh_store = [&] {
    write_file(store, read_file(pristine));
    std::remove(removals.c_str());
  };
  // The tool's runs change the home's store as the module alone does (no --dry-run), each from
  // the same store.
  const int samples = quick ? 1 : 3;
  const double floor = median_s(samples, fresh_store, [&] {
    exports_for(std::string(QUNGUAN_BUILD) + "/libqunguan.so", stand_in, log);
  });
  // --verbose: every message and reply printed, the most the text output can cost.
  const double text =
      median_s(samples, fresh_store, [&] { run_tool(tool, folder, log_path, "--verbose"); });
  const double json =
      median_s(samples, fresh_store, [&] { run_tool(tool, folder, log_path, "--json"); });
  const std::string what = "replay, " + std::to_string(lines) + " lines, an ordinary mix";
  rows.push_back(
      Row{what + " (floor: the module's exports alone)", text, floor, 3, "<= 3x the exports"});
  rows.push_back(Row{what + ", --json (floor: the same as text)", json, text, 1.1,
                     "no slower than text (<= 1.1x)"});
  rows.push_back(Row{"  --json against the exports alone", json, floor, 3, "<= 3x the exports"});
}

}  // namespace

int main(int argc, char** argv) {
  quick = argc > 1 && std::string(argv[1]) == "--quick";
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-tool-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  const std::string folder = pattern;
  constexpr std::size_t kTenMiB = 10u << 20;
  bench_check(folder, "repeated blocks", repeated_blocks(kTenMiB));
  bench_check(folder, "one keyword list", one_long_list(kTenMiB));
  bench_replay(folder);
  print_table();
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
