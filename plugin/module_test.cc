#include "plugin/module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "plugin/module_paths.h"

namespace qunguan {
namespace {

TEST(Module, RecordsDirectoriesAndReleasesEverySlotAtEnd) {
  module_start(make_text("/srv/bot"), make_text("/srv/bot/plugins/"));
  EXPECT_EQ(host_program_dir(), "/srv/bot");
  EXPECT_EQ(module_dir(), "/srv/bot/plugins/");

  result_slot(ExportId::kInfo).replace(make_text("a"));
  result_slot(ExportId::kCurrentDate).replace(make_text("b"));
  module_end();
  for (int id = 0; id < static_cast<int>(ExportId::kCount); ++id) {
    EXPECT_FALSE(result_slot(static_cast<ExportId>(id)).holds_text()) << id;
  }
}

TEST(ModulePaths, HostDirectoryIsTheProgramsOrQunguanHome) {
  const char* old_home = std::getenv("QUNGUAN_HOME");
  const std::string saved = old_home != nullptr ? old_home : "";
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");

  ::unsetenv("QUNGUAN_HOME");
  EXPECT_EQ(find_host_program_dir(), program.parent_path().string());
  ::setenv("QUNGUAN_HOME", "/srv/bot//", 1);
  EXPECT_EQ(find_host_program_dir(), "/srv/bot") << "no trailing separator";
  // A relative folder is made absolute at load, so a later change of directory by the host
  // does not move the store.
  const std::filesystem::path cwd = std::filesystem::current_path();
  ::setenv("QUNGUAN_HOME", "bot/home/", 1);
  const GbkText relative = find_host_program_dir();
  std::filesystem::current_path("/");
  EXPECT_EQ(relative, (cwd / "bot/home").string());
  std::filesystem::current_path(cwd);
  // The code under test is linked into this program, so its own directory is the program's.
  EXPECT_EQ(find_module_dir(), program.parent_path().string() + "/");

  if (old_home != nullptr) {
    ::setenv("QUNGUAN_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("QUNGUAN_HOME");
  }
}

TEST(Module, RecordsTheNicknameEndpointFromTheEnvironmentAtStart) {
  const char* const variable = "QUNGUAN_NICKNAME_HOST";
  const char* const before = std::getenv(variable);
  const std::string saved = before == nullptr ? "" : before;
  struct Case {
    const char* value;  // null: not set
    const char* endpoint;
  };
  const Case cases[] = {
      {nullptr, "r.qzone.qq.com"},
      {"", "r.qzone.qq.com"},
      {"127.0.0.1:8080", "127.0.0.1:8080"},
      {"nickname.example", "nickname.example"},
  };
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      ::unsetenv(variable);
    } else {
      ::setenv(variable, c.value, 1);
    }
    module_start(GbkText(), GbkText());
    ::setenv(variable, "changed.example", 1);  // read at start only
    EXPECT_EQ(nickname_endpoint(), c.endpoint) << (c.value == nullptr ? "(not set)" : c.value);
    module_end();
  }
  if (before == nullptr) {
    ::unsetenv(variable);
  } else {
    ::setenv(variable, saved.c_str(), 1);
  }
}

}  // namespace
}  // namespace qunguan
