#include "store/replace_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace qunguan {
namespace {

using std::chrono::milliseconds;

TEST(ReplaceRetryTest, OnlyErrorsOfAFileHeldOpenAreRetried) {
  struct Case {
    std::uint32_t error;
    bool held_open;
  };
  const Case cases[] = {
      {5, true},     // access denied: open without delete sharing
      {32, true},    // sharing violation
      {33, true},    // lock violation
      {1224, true},  // a section of the file mapped by another process
      {0, false},    // no error at all
      {2, false},    // file not found: the copy is gone
      {3, false},    // path not found
      {19, false},   // write-protected medium
      {112, false},  // disk full
      {183, false},  // already exists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(is_held_open_error(c.error), c.held_open);
    ReplaceRetry retry;
    EXPECT_EQ(retry.after_failure(c.error),
              c.held_open ? ReplaceRetry::Next::kRetry : ReplaceRetry::Next::kFail);
  }
}

// A file held for good: pauses of 1, 2, 4 ... 64 ms that add up to the bound exactly, then the
// write in place, and it stays so for any further failure.
TEST(ReplaceRetryTest, AHoldThatOutlastsTheBoundEndsInAWriteInPlace) {
  ReplaceRetry retry;
  std::vector<milliseconds::rep> pauses;
  while (retry.after_failure(held_open_error::kSharingViolation) == ReplaceRetry::Next::kRetry) {
    pauses.push_back(retry.pause().count());
    ASSERT_LT(pauses.size(), 100u) << "the retries never end";
  }
  const std::vector<milliseconds::rep> want = {1, 2, 4, 8, 16, 32, 64, 64, 64, 64, 64, 64, 53};
  EXPECT_EQ(pauses, want);
  EXPECT_EQ(retry.waited(), ReplaceRetry::kMaxWait);
  EXPECT_EQ(retry.after_failure(held_open_error::kAccessDenied), ReplaceRetry::Next::kWriteInPlace);
  // An error of another kind after the retries still fails the save: the in-place write is for
  // a file that is held, not for one that cannot be written.
  EXPECT_EQ(retry.after_failure(112), ReplaceRetry::Next::kFail);
}

TEST(ReplaceRetryTest, AnotherErrorDuringTheRetriesFailsAtOnce) {
  ReplaceRetry retry;
  ASSERT_EQ(retry.after_failure(held_open_error::kSharingViolation), ReplaceRetry::Next::kRetry);
  ASSERT_EQ(retry.after_failure(held_open_error::kLockViolation), ReplaceRetry::Next::kRetry);
  EXPECT_EQ(retry.after_failure(2), ReplaceRetry::Next::kFail);
  EXPECT_EQ(retry.waited(), milliseconds(3));
}

// Opening the live file for writing: a holder that denies write sharing is waited for with the
// same pauses and the same bound as a held replace; after that, and for errors that say the
// file may not be written, the save fails (it cannot be written in place without opening it).
TEST(ReplaceRetryTest, AnOpenDeniedByAHolderIsRetriedWithinTheSameBound) {
  struct Case {
    std::uint32_t error;
    bool retried;
  };
  const Case cases[] = {
      {held_open_error::kSharingViolation, true},
      {held_open_error::kLockViolation, true},
      {held_open_error::kAccessDenied, false},  // a read-only mark or permissions
      {held_open_error::kUserMappedFile, false},
      {2, false},
      {112, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ReplaceRetry retry;
    std::vector<milliseconds::rep> pauses;
    while (retry.after_open_failure(c.error) == ReplaceRetry::Next::kRetry) {
      pauses.push_back(retry.pause().count());
      ASSERT_LT(pauses.size(), 100u) << "the retries never end";
    }
    EXPECT_EQ(retry.after_open_failure(c.error), ReplaceRetry::Next::kFail);
    if (c.retried) {
      const std::vector<milliseconds::rep> want = {1, 2, 4, 8, 16, 32, 64, 64, 64, 64, 64, 64, 53};
      EXPECT_EQ(pauses, want);
      EXPECT_EQ(retry.waited(), ReplaceRetry::kMaxWait);
    } else {
      EXPECT_TRUE(pauses.empty());
    }
  }
}

}  // namespace
}  // namespace qunguan
