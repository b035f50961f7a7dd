// A host that loads the module, calls some of its exports and then ends the way real hosts do.
// tests/host_exit_cases.py runs it once per case in a fresh process (natively and under
// valgrind); each run must end with status 0 and print nothing on standard error.
//
//   host_exit MODULE CALLS ENDING
//     CALLS   info | text | nickname | moderation | all
//     ENDING  exit         returns from main without dlclose (most hosts never unload)
//             dlclose      unloads the module, then returns from main
//             thread-exit  a second thread calls exit() while this one keeps calling exports
//
// The moderation calls need QUNGUAN_HOME to name an empty folder: the host writes 群管.ini there.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "base/export_abi.h"

namespace {

using Text0 = const char* (*)();
using Text1 = const char* (*)(const char*);
using Text3 = const char* (*)(const char*, const char*, const char*);
using Text5 = const char* (*)(const char*, const char*, const char*, const char*, const char*);

void* module = nullptr;

template <class F>
F find(const char* name) {
  void* symbol = ::dlsym(module, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "host_exit: export not found\n");
    std::exit(2);
  }
  return reinterpret_cast<F>(symbol);
}

std::string text(const char* result) { return result == nullptr ? "" : result; }

// A wrong answer ends the host with status 3 and says why.
void expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "host_exit: unexpected answer: %s\n", what);
  std::exit(3);
}

void call_info() {
  // 265 bytes: far longer than a short string's inline buffer.
  expect(text(find<Text0>(QUNGUAN_NAME_INFO)()).size() == 265, "info");
}

void call_text_utilities() {
  expect(text(find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN)("清空警告#1234567890123456#", "清空警告#",
                                                     "#")) == "1234567890123456",
         "text between");
  expect(text(find<Text1>(QUNGUAN_NAME_STRIP_BLANKS)("a long text with blanks in it")) ==
             "alongtextwithblanksinit",
         "strip blanks");
  expect(!text(find<Text0>(QUNGUAN_NAME_CURRENT_DATE)()).empty(), "current date");
}

void call_nickname() {
  // The stand-in server answers "name26" with a 26-byte name; any other endpoint (a closed
  // port) gives the number back.
  const std::string name = text(find<Text1>(QUNGUAN_NAME_LOOKUP_NICKNAME)("name26"));
  expect(name == "abcdefghijklmnopqrstuvwxyz" || name == "name26", "nickname");
}

void call_moderation() {
  const char* home = std::getenv("QUNGUAN_HOME");
  expect(home != nullptr, "QUNGUAN_HOME is set");
  // 群管.ini, its name in UTF-8 as on every Linux file system, its contents in GBK.
  std::ofstream(std::string(home) + "/\xE7\xBE\xA4\xE7\xAE\xA1.ini", std::ios::binary)
      << "[群管]\r\n超级管理员=10001\r\n";
  auto keyword_admin = find<Text5>(QUNGUAN_NAME_KEYWORD_ADMIN);
  auto monitor = find<Text5>(QUNGUAN_NAME_KEYWORD_MONITOR);
  auto whitelist = find<Text5>(QUNGUAN_NAME_WHITELIST_ADMIN);
  expect(!text(keyword_admin("+广告", nullptr, "20001", "10001", nullptr)).empty(),
         "keyword admin");
  expect(!text(monitor("来看广告", nullptr, "20001", "30001", nullptr)).empty(), "a warning");
  expect(!text(whitelist("+30002", nullptr, "20001", "10001", nullptr)).empty(), "whitelist admin");
}

// Keeps calling exports until the other thread's exit() ends the process. Their answers are not
// read: once the module's unload routine has run, a text it returned may be gone (the host must
// not use a returned text after the unload), and later calls get the empty text.
[[noreturn]] void call_until_the_process_ends() {
  auto info = find<Text0>(QUNGUAN_NAME_INFO);
  auto strip = find<Text1>(QUNGUAN_NAME_STRIP_BLANKS);
  auto between = find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < give_up) {
    info();
    strip("a b c d e f g h i j k l m n o p q r s t u v w x y z");
    between("<<a long text between the markers>>", "<<", ">>");
  }
  std::fprintf(stderr, "host_exit: exit() on the other thread did not end the process\n");
  std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: host_exit MODULE info|text|nickname|moderation|all "
                 "exit|dlclose|thread-exit\n");
    return 2;
  }
  const std::string calls = argv[2];
  const std::string ending = argv[3];
  module = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "host_exit: %s\n", ::dlerror());
    return 2;
  }
  const bool all = calls == "all";
  if (all || calls == "info") call_info();
  if (all || calls == "text") call_text_utilities();
  if (all || calls == "nickname") call_nickname();
  if (all || calls == "moderation") call_moderation();

  if (ending == "dlclose") {
    ::dlclose(module);
  } else if (ending == "thread-exit") {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::exit(0);
    }).detach();
    call_until_the_process_ends();
  } else if (ending != "exit") {
    std::fprintf(stderr, "host_exit: unknown ending %s\n", ending.c_str());
    return 2;
  }
  return 0;
}
