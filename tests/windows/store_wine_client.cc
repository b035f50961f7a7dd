// A Windows host process for the durability tests (tests/store_durability_test.cc runs it under
// Wine): it loads qunguan.dll from its own folder, which is therefore the host's home and holds
// 群管.ini, and calls the command exports through stdcall pointers. What it was told to report
// goes to standard output with WriteFile, unbuffered, so a kill loses nothing reported.
//   store_wine_client add PREFIX COUNT GROUP [PAUSE]
//       adds the keywords PREFIX0 ... PREFIX<COUNT-1> to GROUP as administrator 10001 and
//       prints each keyword whose reply said it was added; with PAUSE, prints "paused" before
//       the addition numbered PAUSE and waits for a line on standard input
//   store_wine_client steps FIRST
//       prints "ready", waits for a line on standard input, then makes the workload's steps
//       FIRST, FIRST+1, ... for ever, printing each step's number once its reply acknowledged it
//   store_wine_client run EXPORT CONTENT GROUP MEMBER [EXPORT CONTENT GROUP MEMBER]...
//       calls each command (EXPORT: keyword, monitor or whitelist) and prints each reply on a
//       line of its own
//   store_wine_client hold
//       another program, not a host: opens 群管.ini with fopen("rb") and keeps it open (which
//       shares reading and writing but not deletion), prints "held" and the number of bytes
//       it read, waits for a line on standard input, then reads the file again through the same
//       handle and prints its bytes in hexadecimal on one line
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/export_abi.h"
#include "tests/store_workload.h"
#include "tests/windows/module_calls.h"

namespace {

void say(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr)) {
    ::ExitProcess(3);
  }
}

using testhost::program_dir;

std::string call(const testhost::Module& module, const char* export_name,
                 const std::string& content, const std::string& group, const std::string& member) {
  const FARPROC function = module.find(export_name);
  if (function == nullptr) return "<missing export>";
  const char* args[] = {content.c_str(), "", group.c_str(), member.c_str(), ""};
  const testhost::CallResult result = testhost::call_stdcall(function, args, 5);
  if (!result.balanced) return "<unbalanced stack>";
  return result.text == nullptr ? "" : result.text;
}

const char* export_named(const std::string& name) {
  if (name == "keyword") return QUNGUAN_NAME_KEYWORD_ADMIN;
  if (name == "monitor") return QUNGUAN_NAME_KEYWORD_MONITOR;
  if (name == "whitelist") return QUNGUAN_NAME_WHITELIST_ADMIN;
  std::fprintf(stderr, "unknown export %s\n", name.c_str());
  ::ExitProcess(2);
}

std::string read_from_start(std::FILE* file) {
  std::string bytes;
  if (std::fseek(file, 0, SEEK_SET) != 0) return bytes;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  return bytes;
}

bool wait_for_line() {
  char go = 0;
  DWORD read = 0;
  return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &go, 1, &read, nullptr) && read == 1;
}

int hold() {
  std::FILE* file = std::fopen((program_dir() + "群管.ini").c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open 群管.ini\n");
    return 2;
  }
  say("held " + std::to_string(read_from_start(file).size()));
  if (!wait_for_line()) return 1;
  std::string hex;
  char digits[3];
  for (unsigned char c : read_from_start(file)) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  say(hex);
  std::fclose(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold" && argc == 2) return hold();
  const testhost::Module module((program_dir() + "qunguan.dll").c_str());
  if (!module.loaded()) {
    std::fprintf(stderr, "cannot load qunguan.dll\n");
    return 2;
  }
  if (mode == "add" && (argc == 5 || argc == 6)) {
    const int count = std::atoi(argv[3]);
    const int pause = argc == 6 ? std::atoi(argv[5]) : -1;
    for (int i = 0; i < count; ++i) {
      if (i == pause) {
        say("paused");
        if (!wait_for_line()) ::ExitProcess(0);
      }
      const std::string keyword = argv[2] + std::to_string(i);
      if (call(module, QUNGUAN_NAME_KEYWORD_ADMIN, "+" + keyword, argv[4], workload::kAdmin) ==
          "尊敬的管理员[name]，非法关键字已经添加成功了") {
        say(keyword);
      }
    }
    ::ExitProcess(0);
  }
  if (mode == "run" && argc >= 6 && (argc - 2) % 4 == 0) {
    for (int i = 2; i + 3 < argc; i += 4) {
      say(call(module, export_named(argv[i]), argv[i + 1], argv[i + 2], argv[i + 3]));
    }
    ::ExitProcess(0);
  }
  if (mode == "steps" && argc == 3) {
    say("ready");
    if (!wait_for_line()) ::ExitProcess(0);
    for (int i = std::atoi(argv[2]);; ++i) {
      const workload::Step step = workload::step(i);
      if (call(module, step.export_name, step.content, step.group, step.member) != step.reply) {
        std::fprintf(stderr, "step %d not acknowledged\n", i);
        ::ExitProcess(1);
      }
      say(std::to_string(i));
    }
  }
  std::fprintf(stderr,
               "usage: store_wine_client add PREFIX COUNT GROUP [PAUSE] | steps FIRST | "
               "run EXPORT CONTENT GROUP MEMBER... | hold\n");
  return 2;
}
