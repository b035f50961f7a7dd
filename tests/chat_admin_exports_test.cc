// The administrators' chat commands (tests/chat_admin_cases.h) through the real shared object:
// the store written as an operator would, each message sent to the keyword monitor's export by
// its GBK name, each reply compared, then 群管.ini read back.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/chat_admin_cases.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

TEST(ChatAdminExports, RepliesToEveryCommandAndKeepsTheFileWhole) {
  const fs::path home =
      fs::path(::testing::TempDir()) / ("chat_admin_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const qunguan::GbkText store = qunguan::make_text((home / qunguan::kStoreFileName).string());
  for (const auto& e : chat_admin_cases::seed()) {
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

  for (const auto& step : chat_admin_cases::steps()) {
    const Command command = step.word.empty()                             ? monitor
                            : step.word == chat_admin_cases::kKeywordWord ? keywords
                                                                          : whitelist;
    const char* reply =
        command(step.content.c_str(), nullptr, step.group.c_str(), step.member.c_str(), nullptr);
    EXPECT_EQ(reply == nullptr ? "" : std::string(reply), step.reply)
        << step.group << " " << step.member << ": " << testing::PrintToString(step.content);
  }
  ::dlclose(module);

  for (const auto& e : chat_admin_cases::read_back()) {
    EXPECT_EQ(std::string(qunguan::profile_read(store, e.section, e.key)), e.value)
        << "[" << e.section << "] " << e.key;
  }
  std::ifstream in(home / qunguan::kStoreFileName, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  for (const std::string& absent : chat_admin_cases::absent_from_file()) {
    EXPECT_EQ(bytes.str().find(absent), std::string::npos) << absent << " in " << bytes.str();
  }
  fs::remove_all(home);
}

}  // namespace
