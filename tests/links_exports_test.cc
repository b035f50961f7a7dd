// The link table (tests/link_cases.h) through the real shared object: the store written as an
// operator would, each message sent to the keyword monitor's export by its GBK name in a group
// that bans links in the exact mode, one in the loose mode and one that sets nothing, each reply
// compared. Every message has a member of its own, so that each offence is a first warning.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/link_cases.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

TEST(LinksExports, ImaginedAndMissedLinksInBothModes) {
  const fs::path home = fs::path(::testing::TempDir()) / ("links_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const qunguan::GbkText store = qunguan::make_text((home / qunguan::kStoreFileName).string());
  for (const auto& s : link_cases::kSettings) {
    ASSERT_TRUE(qunguan::profile_write(store, s.section, s.key, s.value));
  }
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", (home / "kicks.txt").c_str(), 1);
  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  ASSERT_NE(monitor, nullptr);

  const std::string warning =
      "[name]你发送了本群禁止的链接，已经被警告了1次，警告三次后将被踢出本群";
  int member = 60000;
  for (const char* group : link_cases::kGroups) {
    const bool bans = std::string(group) != "8003";
    for (const auto& c : link_cases::kCases) {
      const std::string who = std::to_string(++member);
      const char* reply = monitor(c.content, nullptr, group, who.c_str(), nullptr);
      EXPECT_EQ(reply == nullptr ? "" : std::string(reply), bans && c.link ? warning : "")
          << "group " << group << ": " << testing::PrintToString(std::string(c.content));
    }
  }
  ::dlclose(module);
  fs::remove_all(home);
}

}  // namespace
