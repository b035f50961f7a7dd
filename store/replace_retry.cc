/*
 * Decides, from a Windows error code, whether a save pauses and tries again, writes its change in
 * place, or fails. The pause and the running total live in the object, so one ReplaceRetry serves
 * the attempts of one save in order. after_open_failure shares that state and bound but never
 * gives kWriteInPlace.
 */
#include "store/replace_retry.h"

#include <algorithm>

namespace qunguan {

bool is_held_open_error(std::uint32_t system_error) {
  switch (system_error) {
    case held_open_error::kAccessDenied:
    case held_open_error::kSharingViolation:
    case held_open_error::kLockViolation:
    case held_open_error::kUserMappedFile:
      return true;
    default:
      return false;
  }
}

ReplaceRetry::Next ReplaceRetry::after_failure(std::uint32_t system_error) {
  if (!is_held_open_error(system_error)) return Next::kFail;
  if (waited_ >= kMaxWait) return Next::kWriteInPlace;
  const std::chrono::milliseconds doubled = pause_ == pause_.zero() ? kFirstPause : pause_ * 2;
  // The last pause is whatever the bound leaves. Pauses of 1 to 32 ms and then six of 64 ms come
  // to 447, so the thirteenth pause is 53. waited_ then equals kMaxWait, which the check above
  // turns into kWriteInPlace.
  pause_ = std::min({doubled, kLongestPause, kMaxWait - waited_});
  waited_ += pause_;
  return Next::kRetry;
}

ReplaceRetry::Next ReplaceRetry::after_open_failure(std::uint32_t system_error) {
  if (system_error != held_open_error::kSharingViolation &&
      system_error != held_open_error::kLockViolation) {
    return Next::kFail;
  }
  const Next next = after_failure(system_error);
  // Once the bound is reached, after_failure's kWriteInPlace becomes kFail here.
  return next == Next::kRetry ? next : Next::kFail;
}

}  // namespace qunguan
