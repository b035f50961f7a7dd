// What a Windows save does when moving its finished copy over 群管.ini fails. A file that
// another program holds open without delete sharing (a reader with fopen, a virus scanner, an
// indexer, a backup tool) cannot be replaced, though the same program's handle lets the file be
// written in place. Such holds are mostly short, so the save tries again for a bounded time;
// a hold that outlasts it gets the change written into the live file instead: a save that is not
// atomic beats one that is lost.
//
// The decision is kept apart from the system calls so that it can be tested on every platform;
// the errors are the Windows system error codes that GetLastError gives.
#ifndef QUNGUAN_STORE_REPLACE_RETRY_H_
#define QUNGUAN_STORE_REPLACE_RETRY_H_

#include <chrono>
#include <cstdint>

namespace qunguan {

// The Windows system error codes that mean "another program holds the file".
namespace held_open_error {
inline constexpr std::uint32_t kAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kSharingViolation = 32;  // ERROR_SHARING_VIOLATION
inline constexpr std::uint32_t kLockViolation = 33;     // ERROR_LOCK_VIOLATION
inline constexpr std::uint32_t kUserMappedFile = 1224;  // ERROR_USER_MAPPED_FILE
}  // namespace held_open_error

// Whether a failed replace's error says that another program holds the file open (or mapped,
// or locked). Access denied counts: Windows gives it for a file open without delete sharing,
// and by the time the copy is moved the save has already opened the live file for writing and
// created a file in its folder, so the rights are not what is missing.
bool is_held_open_error(std::uint32_t system_error);

// The retries of one save's replace. The pauses double from 1 ms to at most 64 ms, and all of
// them together come to kMaxWait: 14 attempts in half a second. The store lock is held
// meanwhile, so other hosts wait that long at most for this save.
class ReplaceRetry {
 public:
  static constexpr std::chrono::milliseconds kMaxWait{500};
  static constexpr std::chrono::milliseconds kFirstPause{1};
  static constexpr std::chrono::milliseconds kLongestPause{64};

  enum class Next {
    kRetry,         // pause for pause(), then move the copy again
    kWriteInPlace,  // the file stayed held for kMaxWait: write the change into the live file
    kFail,          // an error a retry does not mend: the save fails
  };

  // What to do after the replace failed with `system_error`.
  Next after_failure(std::uint32_t system_error);

  // What to do after opening the live file for writing failed with `system_error`, before the
  // copy was made: the same pauses within the same bound when another program holds the file
  // without write sharing (a sharing or lock violation), and kFail once the bound is reached or
  // for any other error (access denied there means the file may not be written: its read-only
  // mark or its permissions). Never kWriteInPlace: a file that cannot be opened cannot be
  // written in place either.
  Next after_open_failure(std::uint32_t system_error);

  // The pause before the next attempt, after after_failure gave kRetry.
  std::chrono::milliseconds pause() const { return pause_; }

  // The pauses so far, all together.
  std::chrono::milliseconds waited() const { return waited_; }

 private:
  std::chrono::milliseconds pause_{0};
  std::chrono::milliseconds waited_{0};
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_REPLACE_RETRY_H_
