// One operator, many groups (tests/group_admin_cases.h) through the real shared object: the
// store written as an operator would, each message sent to the export the host routes it to by
// its GBK name, each reply compared, the removals the stand-in host library was asked for, then
// 群管.ini read back.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/group_admin_cases.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(GroupAdminExports, SharedListsGroupAdministratorsInstantRemovalsWarningsAndSeveralItems) {
  const fs::path home =
      fs::path(::testing::TempDir()) / ("group_admin_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const qunguan::GbkText store = qunguan::make_text((home / qunguan::kStoreFileName).string());
  for (const auto& e : group_admin_cases::seed()) {
    ASSERT_TRUE(qunguan::profile_write(store, e.section, e.key, e.value));
  }
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", (home / "kicks.txt").c_str(), 1);
  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  auto keywords = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_ADMIN));
  auto whitelist = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_WHITELIST_ADMIN));
  ASSERT_NE(monitor, nullptr);
  ASSERT_NE(keywords, nullptr);
  ASSERT_NE(whitelist, nullptr);

  for (const auto& step : group_admin_cases::steps()) {
    const Command command = step.word.empty()                              ? monitor
                            : step.word == group_admin_cases::kKeywordWord ? keywords
                                                                           : whitelist;
    const char* reply =
        command(step.content.c_str(), nullptr, step.group.c_str(), step.member.c_str(), nullptr);
    const std::string got = reply == nullptr ? "" : reply;
    EXPECT_TRUE(group_admin_cases::reply_matches(got, step.reply))
        << step.group << " " << step.member << ": " << testing::PrintToString(step.content)
        << "\n  got:  " << testing::PrintToString(got)
        << "\n  want: " << testing::PrintToString(step.reply);
  }
  ::dlclose(module);

  std::string expected_kicks;
  for (const std::string& kick : group_admin_cases::removals()) expected_kicks += kick + "\n";
  EXPECT_EQ(file_bytes(home / "kicks.txt"), expected_kicks);
  for (const auto& e : group_admin_cases::read_back()) {
    EXPECT_EQ(std::string(qunguan::profile_read(store, e.section, e.key)), e.value)
        << "[" << e.section << "] " << e.key;
  }
  const std::string bytes = file_bytes(home / qunguan::kStoreFileName);
  for (const std::string& absent : group_admin_cases::absent_from_file()) {
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent << " in " << bytes;
  }
  fs::remove_all(home);
}

}  // namespace
