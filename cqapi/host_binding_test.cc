/*
 * Checks HostBinding against the library under FAKE_CQAPI_DIR, which writes a "group member" line
 * for each removal to the file named by CQAPI_LOG. Each test points that variable at its own file
 * and reads the lines back. The tests cover each search place, a binding kept until release, the
 * exit code 255 on a missing library or function, and the report of a 0 answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/diagnostics.h"
#include "cqapi/host_api.h"

namespace qunguan {
namespace {

namespace fs = std::filesystem;

// Each test gets its own removal log.
class HostBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the file names of separate runs apart. Removing the file first means
    // lines left by an earlier run cannot be counted.
    log_ = ::testing::TempDir() + "cqapi_log_" + std::to_string(::getpid()) + ".txt";
    std::remove(log_.c_str());
    ::setenv("CQAPI_LOG", log_.c_str(), 1);
  }
  void TearDown() override { std::remove(log_.c_str()); }
  std::string removals() const {
    std::ifstream in(log_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string log_;
};

// The same message is expected for a missing library and for a library without the function,
// because bind checks only whether the function was found.
const char* const kMissingFunctionMessage =
    "无法找到指定DLL库文件“libcqapi.so”中的输出命令“api_kick_group”";

TEST_F(HostBindingTest, FoundInTheHostProgramsDirectoryAndCalledWithGroupThenMember) {
  HostBinding host(make_text(FAKE_CQAPI_DIR), make_text("/nonexistent/"));
  host.kick_group(make_text("10001"), make_text("20002"));
  host.kick_group(make_text("10001"), make_text("30003"));
  EXPECT_EQ(removals(), "10001 20002\n10001 30003\n");
}

TEST_F(HostBindingTest, FoundInTheModulesOwnDirectory) {
  // The host directory does not exist, so the second place, the module directory with its trailing
  // slash, is the one that loads.
  HostBinding host(make_text("/nonexistent"), make_text(FAKE_CQAPI_DIR "/"));
  host.kick_group(make_text("1"), make_text("2"));
  EXPECT_EQ(removals(), "1 2\n");
}

TEST_F(HostBindingTest, StaysBoundUntilReleased) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("cqapi_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", dir / "libcqapi.so",
                fs::copy_options::overwrite_existing);
  HostBinding host(make_text(dir.string()), make_text("/nonexistent/"));
  host.kick_group(make_text("1"), make_text("2"));
  // The directory no longer holds the library, but the bound function is kept.
  fs::remove_all(dir);
  host.kick_group(make_text("1"), make_text("3"));
  EXPECT_EQ(removals(), "1 2\n1 3\n");
  host.release();
  // After release, the removed directory and /nonexistent/ are tried again, and the process is
  // expected to end. So the bare library name is expected not to load either.
  EXPECT_EXIT(host.kick_group(make_text("1"), make_text("4")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

TEST_F(HostBindingTest, MissingLibraryEndsTheProcess) {
  HostBinding host(make_text("/nonexistent"), make_text("/nonexistent/"));
  EXPECT_EXIT(host.kick_group(make_text("1"), make_text("2")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

TEST_F(HostBindingTest, FirstLibraryFoundWinsEvenWithoutTheFunction) {
  // The host directory's library loads first; it lacks the function, so binding fails although
  // the module's own directory holds a good one.
  HostBinding host(make_text(FAKE_CQAPI_WITHOUT_FUNCTION_DIR), make_text(FAKE_CQAPI_DIR "/"));
  EXPECT_EXIT(host.kick_group(make_text("1"), make_text("2")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

TEST_F(HostBindingTest, ARefusedRemovalIsReportedOnTheDiagnosticChannel) {
  // The stand-in answers 0 (refused) when it has no log to write to, 1 otherwise.
  struct Case {
    bool refused;
    const char* member;
  };
  const Case cases[] = {{false, "20002"}, {true, "30003"}};
  HostBinding host(make_text(FAKE_CQAPI_DIR), make_text("/nonexistent/"));
  for (const Case& c : cases) {
    // Unset only for the second case, so the first call still writes its line; the final check
    // expects that line alone.
    if (c.refused) ::unsetenv("CQAPI_LOG");
    reset_problem_reports();
    ::testing::internal::CaptureStderr();
    host.kick_group(make_text("10001"), make_text(c.member));
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    if (c.refused) {
      EXPECT_EQ(diagnostics,
                "qunguan: host API call failed: api_kick_group(group 10001, member 30003) "
                "returned 0\n");
    } else {
      EXPECT_EQ(diagnostics, "") << c.member;
    }
  }
  EXPECT_EQ(removals(), "10001 20002\n");
}

}  // namespace
}  // namespace qunguan
