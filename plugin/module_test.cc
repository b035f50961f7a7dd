#include "plugin/module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "utility/module_paths.h"

namespace qunguan {
namespace {

// Whether the library at `path` is loaded in this process.
bool library_loaded(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);  // RTLD_NOLOAD counted one more reference
  return true;
}

TEST(Module, StartRecordsTheDirectoriesAndTheStorePath) {
  module_start(make_text("/srv/bot"), make_text("/srv/bot/plugins/"));
  {
    const ModuleCall call;
    ASSERT_NE(call.state(), nullptr);
    EXPECT_EQ(call.state()->host_program_dir, "/srv/bot");
    EXPECT_EQ(call.state()->module_dir, "/srv/bot/plugins/");
    EXPECT_EQ(call.state()->store_path, std::string("/srv/bot/") + kStoreFileName);
  }
  module_end();
}

TEST(Module, NoStateBeforeStartOrAfterEnd) {
  module_end();  // whatever an earlier test left
  EXPECT_EQ(ModuleCall().state(), nullptr);
  module_end();  // a second end does nothing
  module_start(GbkText(), GbkText());
  EXPECT_NE(ModuleCall().state(), nullptr);
  module_end();
  EXPECT_EQ(ModuleCall().state(), nullptr);
  module_end();
  EXPECT_EQ(ModuleCall().state(), nullptr);
}

// What the state holds is released once, when the load ends, or, when an export call still holds
// the state at module_end (exit() on another host thread), when that call returns. The host API
// library that a removal bound shows it.
TEST(Module, StateEndsAtModuleEndOrWhenTheLastCallReturns) {
  const std::string library = FAKE_CQAPI_DIR "/libcqapi.so";
  ::setenv("CQAPI_LOG", "/dev/null", 1);
  for (const bool call_running_at_end : {false, true}) {
    SCOPED_TRACE(call_running_at_end ? "a call running at module_end" : "no call running");
    module_start(make_text(FAKE_CQAPI_DIR), make_text("/nonexistent/"));
    std::optional<ModuleCall> running;
    {
      const ModuleCall call;
      ASSERT_NE(call.state(), nullptr);
      const std::lock_guard<std::mutex> hold(call.state()->lock);
      call.state()->host.kick_group(make_text("1"), make_text("2"));
      call.state()->keep_result(ExportId::kInfo, make_text("held until the end"));
    }
    ASSERT_TRUE(library_loaded(library));
    if (call_running_at_end) running.emplace();
    module_end();
    EXPECT_EQ(ModuleCall().state(), nullptr) << "no new call gets the ended state";
    if (running) {
      EXPECT_TRUE(library_loaded(library)) << "the running call still holds the state";
      EXPECT_TRUE(running->state()->slot(ExportId::kInfo).holds_text());
      running.reset();
    }
    EXPECT_FALSE(library_loaded(library));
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
    const ModuleCall call;
    ASSERT_NE(call.state(), nullptr);
    EXPECT_EQ(call.state()->nickname_endpoint, c.endpoint)
        << (c.value == nullptr ? "(not set)" : c.value);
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
