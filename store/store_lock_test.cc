#include "store/store_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qunguan {
namespace {

namespace fs = std::filesystem;

class StoreLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("store_lock_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "real");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Whether another process could take the lock of `store` at this moment.
  static bool free_for_another_process(const fs::path& store) {
    const pid_t child = ::fork();
    if (child == 0) {
      const StoreLock lock(make_text(store.string()), StoreLock::Wait::kNo);
      ::_exit(lock.held() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  fs::path dir_;
};

TEST_F(StoreLockTest, ExcludesOtherProcessesUntilReleased) {
  const fs::path store = dir_ / "real" / "群管.ini";  // need not exist
  {
    const StoreLock lock(make_text(store.string()));
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(free_for_another_process(store));
    EXPECT_TRUE(fs::exists(dir_ / "real" / ".群管.ini.lock"));
  }
  EXPECT_TRUE(free_for_another_process(store));
  EXPECT_TRUE(fs::exists(dir_ / "real" / ".群管.ini.lock")) << "the lock file stays";
}

TEST_F(StoreLockTest, StoresReachedThroughALinkShareTheLockOfTheTarget) {
  const fs::path target = dir_ / "real" / "群管.ini";
  std::ofstream(target) << "[a]\r\n";
  fs::create_directories(dir_ / "other");
  fs::create_symlink(target, dir_ / "other" / "群管.ini");
  const StoreLock lock(make_text((dir_ / "other" / "群管.ini").string()));
  ASSERT_TRUE(lock.held());
  EXPECT_FALSE(free_for_another_process(target));
  EXPECT_FALSE(fs::exists(dir_ / "other" / ".群管.ini.lock"));
}

TEST_F(StoreLockTest, NestedHoldsTakeTheLockOnceAndReleaseItAtTheOutermost) {
  const fs::path store = dir_ / "real" / "群管.ini";
  const GbkText path = make_text(store.string());
  NestedStoreLock nested;
  {
    const NestedStoreLock::Hold outer(nested, path);
    {
      // A second flock from this process would wait for the first one for ever.
      const NestedStoreLock::Hold inner(nested, path);
      EXPECT_FALSE(free_for_another_process(store));
    }
    EXPECT_FALSE(free_for_another_process(store)) << "still held by the outer hold";
  }
  EXPECT_TRUE(free_for_another_process(store));
}

// Between holds the lock file stays open but unlocked; a lock file removed meanwhile (by hand)
// is looked up afresh, or this process would lock a file no other process can see.
TEST_F(StoreLockTest, LockKeptOpenBetweenHoldsIsReleasedAndFollowsAReplacedLockFile) {
  const fs::path store = dir_ / "real" / "群管.ini";
  const GbkText path = make_text(store.string());
  NestedStoreLock nested;
  for (int round = 0; round < 2; ++round) {
    {
      const NestedStoreLock::Hold hold(nested, path);
      EXPECT_FALSE(free_for_another_process(store)) << round;
    }
    EXPECT_TRUE(free_for_another_process(store)) << round;
  }
  ASSERT_TRUE(fs::remove(dir_ / "real" / ".群管.ini.lock"));
  const NestedStoreLock::Hold hold(nested, path);
  EXPECT_TRUE(fs::exists(dir_ / "real" / ".群管.ini.lock"));
  EXPECT_FALSE(free_for_another_process(store)) << "the new lock file is the one held";
}

}  // namespace
}  // namespace qunguan
