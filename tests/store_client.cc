// A host process for the durability tests: it loads the module by path (its store lies in
// QUNGUAN_HOME) and calls the command exports, writing what it was told to stdout with write(2),
// unbuffered, so that a kill loses nothing that was reported.
//   store_client MODULE add PREFIX COUNT GROUP [PAUSE]
//       adds the keywords PREFIX0 ... PREFIX<COUNT-1> to GROUP as administrator 10001 and
//       prints each keyword whose reply said it was added; with PAUSE, prints "paused" before
//       the addition numbered PAUSE and waits for a line on stdin
//   store_client MODULE steps FIRST
//       prints "ready", waits for a line on stdin, then makes the workload's steps FIRST, FIRST+1,
//       ... for ever, printing each step's number once its reply acknowledged it
//   store_client MODULE run EXPORT CONTENT GROUP MEMBER [EXPORT CONTENT GROUP MEMBER]...
//       calls each command (EXPORT: keyword, monitor or whitelist) and prints each reply on a
//       line of its own; EXPORT "pause" (its other three words ignored) prints "paused" and
//       waits for a line on stdin, so that the test can change the store between two calls
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/export_abi.h"
#include "tests/store_workload.h"

namespace {

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

void say(const std::string& line) {
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<std::size_t>(n);
  }
}

class Module {
 public:
  explicit Module(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", path, ::dlerror());
      std::exit(2);
    }
  }
  std::string call(const char* export_name, const std::string& content, const std::string& group,
                   const std::string& member) {
    auto command = reinterpret_cast<Command>(::dlsym(handle_, export_name));
    if (command == nullptr) return "<missing export>";
    const char* reply = command(content.c_str(), "", group.c_str(), member.c_str(), "");
    return reply == nullptr ? "" : reply;
  }

 private:
  void* handle_;  // never closed: the process ends with the module loaded, as a killed host does
};

const char* export_named(const std::string& name) {
  if (name == "keyword") return QUNGUAN_NAME_KEYWORD_ADMIN;
  if (name == "monitor") return QUNGUAN_NAME_KEYWORD_MONITOR;
  if (name == "whitelist") return QUNGUAN_NAME_WHITELIST_ADMIN;
  std::fprintf(stderr, "unknown export %s\n", name.c_str());
  std::exit(2);
}

}  // namespace

// Ends the process at once. Returning from main would run the module's static destructors and
// then its unload entry, which releases the result slots a second time (a double free at exit
// that belongs to the module's teardown, not to what these tests look at).
[[noreturn]] void finish(int status) { std::_Exit(status); }

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "add" && (argc == 6 || argc == 7)) {
    Module module(argv[1]);
    const int count = std::atoi(argv[4]);
    const int pause = argc == 7 ? std::atoi(argv[6]) : -1;
    for (int i = 0; i < count; ++i) {
      if (i == pause) {
        say("paused");
        char go = 0;
        if (::read(STDIN_FILENO, &go, 1) != 1) finish(0);
      }
      const std::string keyword = argv[3] + std::to_string(i);
      if (module.call(QUNGUAN_NAME_KEYWORD_ADMIN, "+" + keyword, argv[5], workload::kAdmin) ==
          "尊敬的管理员[name]，非法关键字已经添加成功了") {
        say(keyword);
      }
    }
    finish(0);
  }
  if (mode == "steps" && argc == 4) {
    Module module(argv[1]);
    say("ready");
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1) finish(0);
    for (int i = std::atoi(argv[3]);; ++i) {
      const workload::Step step = workload::step(i);
      if (module.call(step.export_name, step.content, step.group, step.member) != step.reply) {
        std::fprintf(stderr, "step %d not acknowledged\n", i);
        finish(1);
      }
      say(std::to_string(i));
    }
  }
  if (mode == "run" && argc >= 7 && (argc - 3) % 4 == 0) {
    Module module(argv[1]);
    for (int i = 3; i + 3 < argc; i += 4) {
      if (std::string(argv[i]) == "pause") {
        say("paused");
        char go = 0;
        while (::read(STDIN_FILENO, &go, 1) == 1 && go != '\n') {
        }
        continue;
      }
      say(module.call(export_named(argv[i]), argv[i + 1], argv[i + 2], argv[i + 3]));
    }
    finish(0);
  }
  std::fprintf(stderr,
               "usage: store_client MODULE add PREFIX COUNT GROUP [PAUSE] | steps FIRST | "
               "run EXPORT CONTENT GROUP MEMBER...\n");
  return 2;
}
