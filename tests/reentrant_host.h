// Set-up shared by the tests whose stand-in api_kick_group re-enters the module while it removes
// a member: a fresh home with the stand-in library, a group whose member is at his third offence,
// and the loaded module's keyword monitor.
#ifndef QUNGUAN_TESTS_REENTRANT_HOST_H_
#define QUNGUAN_TESTS_REENTRANT_HOST_H_

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "utility/module_paths.h"

namespace reentrant_host {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

struct Setup {
  fs::path home;
  qunguan::GbkText store;
  std::string log;  // what the stand-in library writes of its calls
  Command monitor = nullptr;
};

// Ends the test program with a failure when a set-up step fails: the tests end by _Exit, and a
// half set-up host must not run on.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  std::_Exit(1);
}

// `name` names the home folder; `library_dir` holds the stand-in libcqapi.so; `module_variable`
// is the environment variable through which the stand-in finds the module to call back.
inline Setup set_up(const std::string& name, const char* library_dir, const char* log_name,
                    const char* module_variable) {
  Setup setup;
  setup.home = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(setup.home);
  fs::create_directories(setup.home);
  fs::copy_file(fs::path(library_dir) / "libcqapi.so", setup.home / "libcqapi.so");
  setup.store = qunguan::make_text((setup.home / qunguan::kStoreFileName).string());
  require(qunguan::profile_write(setup.store, "群管", "管理员", "10001，") &&
              qunguan::profile_write(setup.store, "20001", "关键字", "广告，") &&
              qunguan::profile_write(setup.store, "20001", "30001警告记录", "2"),
          "the store could not be written");
  setup.log = (setup.home / log_name).string();
  ::setenv("QUNGUAN_HOME", setup.home.c_str(), 1);
  ::setenv("CQAPI_LOG", setup.log.c_str(), 1);
  ::setenv(module_variable, QUNGUAN_MODULE, 1);

  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) std::fprintf(stderr, "%s\n", ::dlerror());
  require(module != nullptr, "the module did not load");
  setup.monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  require(setup.monitor != nullptr, "the keyword monitor is not exported");
  return setup;
}

// Sends member 30001's third offence, which removes him. A module that holds a lock across the
// host call never returns: give it ten seconds, then end the test program with `failure`.
inline std::string third_offence(Command monitor, const char* failure) {
  std::promise<std::string> reply;
  std::future<std::string> replied = reply.get_future();
  std::thread host([&] {
    const char* text = monitor("广告", "", "20001", "30001", "");
    reply.set_value(text == nullptr ? "" : text);
  });
  if (replied.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: %s\n", failure);
    std::_Exit(1);
  }
  host.join();
  return replied.get();
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ends the test program without the module's teardown at exit (see store_client.cc).
[[noreturn]] inline void end_here(const fs::path& home) {
  fs::remove_all(home);
  const bool failed = ::testing::Test::HasFailure();
  std::printf("%s\n", failed ? "FAILED" : "passed");
  std::fflush(stdout);
  std::_Exit(failed ? 1 : 0);
}

}  // namespace reentrant_host

#endif  // QUNGUAN_TESTS_REENTRANT_HOST_H_
