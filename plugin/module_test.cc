#include "plugin/module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  // The code under test is linked into this program, so its own directory is the program's.
  EXPECT_EQ(find_module_dir(), program.parent_path().string() + "/");

  if (old_home != nullptr) {
    ::setenv("QUNGUAN_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("QUNGUAN_HOME");
  }
}

}  // namespace
}  // namespace qunguan
