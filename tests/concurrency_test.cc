// A host that calls the keyword monitor from several threads at once: every offence must be
// counted and every removal asked for exactly once. Run under ThreadSanitizer in CI.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

TEST(Concurrency, OffencesFromManyThreadsAllCount) {
  const fs::path home =
      fs::path(::testing::TempDir()) / ("concurrency_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const std::string store = (home / qunguan::kStoreFileName).string();
  const std::string log = (home / "kicks.txt").string();
  ASSERT_TRUE(qunguan::profile_write(qunguan::make_text(store), "20001", "关键字", "广告，"));
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", log.c_str(), 1);

  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  ASSERT_NE(monitor, nullptr);

  // Two threads share member 30001; two more have a member each. Replies are not read: with one
  // result slot per export, a host must not read one thread's reply while another thread calls
  // the same export; the counts in the store and the removals tell the whole story.
  constexpr int kOffences = 31;
  const std::vector<const char*> members = {"30001", "30001", "30002", "30003"};
  std::vector<std::thread> threads;
  for (const char* member : members) {
    threads.emplace_back([=] {
      for (int i = 0; i < kOffences; ++i) monitor("打广告", nullptr, "20001", member, nullptr);
    });
  }
  for (std::thread& t : threads) t.join();
  ::dlclose(module);

  std::map<std::string, int> offences;
  for (const char* member : members) offences[member] += kOffences;
  std::map<std::string, int> removals;
  std::ifstream kicks(log);
  std::string group, member;
  while (kicks >> group >> member) {
    EXPECT_EQ(group, "20001");
    ++removals[member];
  }
  for (const auto& [who, count] : offences) {
    EXPECT_EQ(removals[who], count / 3) << who;
    const int left = count % 3;
    EXPECT_EQ(
        std::string(qunguan::profile_read(qunguan::make_text(store), "20001", who + "警告记录")),
        left == 0 ? "" : std::to_string(left))
        << who;
  }
  fs::remove_all(home);
}

}  // namespace
