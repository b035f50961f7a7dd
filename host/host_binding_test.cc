#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host_api.h"
#include "plugin/module.h"

namespace qunguan {
namespace {

// Each test gets its own removal log and starts with nothing bound.
class HostBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time from sharing a
    // log.
    log_ = ::testing::TempDir() + "cqapi_log_" + std::to_string(::getpid()) + ".txt";
    std::remove(log_.c_str());
    ::setenv("CQAPI_LOG", log_.c_str(), 1);
    // Without this, a function bound by an earlier test would still be in use and the search under
    // test would never run.
    release_host_function();
  }
  void TearDown() override {
    release_host_function();
    std::remove(log_.c_str());
  }
  std::string removals() const {
    std::ifstream in(log_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string log_;
};

// The message names libcqapi.so, the host library these tests load.
const char* const kMissingFunctionMessage =
    "无法找到指定DLL库文件“libcqapi.so”中的输出命令“api_kick_group”";

TEST_F(HostBindingTest, FoundInTheHostProgramsDirectoryAndCalledWithGroupThenMember) {
  // The host directory has no trailing slash because the binding inserts the separator itself; the
  // module directory must end in one.
  module_start(make_text(FAKE_CQAPI_DIR), make_text("/nonexistent/"));
  host_api().kick_group(make_text("10001"), make_text("20002"));
  host_api().kick_group(make_text("10001"), make_text("30003"));
  EXPECT_EQ(removals(), "10001 20002\n10001 30003\n");
}

TEST_F(HostBindingTest, FoundInTheModulesOwnDirectory) {
  module_start(make_text("/nonexistent"), make_text(FAKE_CQAPI_DIR "/"));
  host_api().kick_group(make_text("1"), make_text("2"));
  EXPECT_EQ(removals(), "1 2\n");
}

TEST_F(HostBindingTest, StaysBoundUntilReleased) {
  module_start(make_text(FAKE_CQAPI_DIR), make_text("/nonexistent/"));
  host_api().kick_group(make_text("1"), make_text("2"));
  // The directories no longer hold the library, but the bound function is kept.
  module_start(make_text("/nonexistent"), make_text("/nonexistent/"));
  host_api().kick_group(make_text("1"), make_text("3"));
  EXPECT_EQ(removals(), "1 2\n1 3\n");
  // After release the next call must search again, and both directories now hold nothing, so it
  // fails.
  release_host_function();
  // The tests expect exit status 255 from fatal_error, with the missing-function message on
  // stderr.
  EXPECT_EXIT(host_api().kick_group(make_text("1"), make_text("4")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

TEST_F(HostBindingTest, MissingLibraryEndsTheProcess) {
  module_start(make_text("/nonexistent"), make_text("/nonexistent/"));
  EXPECT_EXIT(host_api().kick_group(make_text("1"), make_text("2")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

TEST_F(HostBindingTest, FirstLibraryFoundWinsEvenWithoutTheFunction) {
  // The host directory's library loads first; it lacks the function, so binding fails although
  // the module's own directory holds a good one.
  module_start(make_text(FAKE_CQAPI_WITHOUT_FUNCTION_DIR), make_text(FAKE_CQAPI_DIR "/"));
  EXPECT_EXIT(host_api().kick_group(make_text("1"), make_text("2")), ::testing::ExitedWithCode(255),
              kMissingFunctionMessage);
}

}  // namespace
}  // namespace qunguan
