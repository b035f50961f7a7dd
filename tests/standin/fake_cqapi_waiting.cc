// A stand-in for the host's API library whose api_kick_group takes its time, as a real host's
// may while it removes a member:
//  - with CQAPI_HAND_OFF_MODULE set to the module's path (already loaded), it hands work to a
//    thread of its own and waits for it: the thread calls 时间格式化, adds the keyword "交接" to
//    the group as administrator 10001 and sends "交接" to the group as member 30002, and
//    appends each reply as a line to the file named by CQAPI_LOG;
//  - with CQAPI_REMOVAL_SECONDS set, it writes "removing" as a line to standard output, waits
//    that many seconds, or until the file named by CQAPI_REMOVAL_RELEASE (if set) exists, and
//    writes "removed".
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/export_abi.h"

namespace {

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);
using NoArguments = const char* (*)();

void say(const char* line) {
  const std::string text = std::string(line) + "\n";
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(3);
}

void hand_off(const char* module_path, const char* log, const std::string& group) {
  std::thread worker([&] {
    void* module = ::dlopen(module_path, RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return;
    auto date = reinterpret_cast<NoArguments>(::dlsym(module, QUNGUAN_NAME_CURRENT_DATE));
    auto keyword_admin = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_ADMIN));
    auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
    std::string replies;
    if (date != nullptr && keyword_admin != nullptr && monitor != nullptr) {
      const char* today = date();
      replies += std::string(today == nullptr ? "" : today).empty() ? "no date\n" : "date\n";
      const char* added = keyword_admin("+交接", "", group.c_str(), "10001", "");
      replies += std::string(added == nullptr ? "" : added) + "\n";
      const char* warned = monitor("交接", "", group.c_str(), "30002", "");
      replies += std::string(warned == nullptr ? "" : warned) + "\n";
    }
    if (std::FILE* file = std::fopen(log, "ab")) {
      std::fputs(replies.c_str(), file);
      std::fclose(file);
    }
    ::dlclose(module);
  });
  worker.join();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int api_kick_group(const char* group,
                                                                     const char* /*member*/) {
  const char* module_path = std::getenv("CQAPI_HAND_OFF_MODULE");
  const char* log = std::getenv("CQAPI_LOG");
  if (module_path != nullptr && log != nullptr) hand_off(module_path, log, group);
  if (const char* seconds = std::getenv("CQAPI_REMOVAL_SECONDS")) {
    say("removing");
    const char* release = std::getenv("CQAPI_REMOVAL_RELEASE");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (std::chrono::steady_clock::now() < end &&
           (release == nullptr || ::access(release, F_OK) != 0)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    say("removed");
  }
  return 1;
}
