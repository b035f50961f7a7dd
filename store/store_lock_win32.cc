// The store lock on Windows: a byte-range lock (LockFileEx) on the lock file beside the store.
// A range lock belongs to the file itself, whichever path opened it, so hosts that reach one
// folder by different spellings (a folder link or junction, a mapped drive, short 8.3 names, a
// network share's path) all wait for one another. A lock named after the spelling of the path
// would not.
#include <windows.h>

#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "base/unique_handle_win32.h"
#include "store/beside_store.h"
#include "store/store_lock.h"

namespace qunguan {
namespace {

// The locked range: one byte at the start. Nothing ever reads or writes the lock file, so the
// range bars nothing but other locks.
constexpr DWORD kRangeLength = 1;

// Opens the lock file, creating it (hidden, beside the operator's files) if need be. Delete
// sharing is left out on purpose: while any host has the lock file open nobody can remove or
// rename it, so an open lock file stays the one every host finds by the store's path. A lock file
// that exists but may not be written (another user's, or in a read-only folder) still takes a
// lock when opened for reading.
HANDLE open_lock_file(const GbkText& path) {
  constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kSharing, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_ACCESS_DENIED) return file;
  const DWORD first_error = ::GetLastError();
  file = ::CreateFileA(path.c_str(), GENERIC_READ, kSharing, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    ::SetLastError(first_error);  // the file could not be created
  }
  return file;
}

// Locks the range, waiting for another holder unless `wait` is false. A process that dies
// holding the lock loses it with its handles, and there is nothing to repair: the store is
// replaced whole or not at all (the one exception, a write in place while another program holds
// the file open, is the profile API's own write and no lock could make it whole).
bool lock_range(HANDLE file, bool wait) {
  OVERLAPPED at{};  // offset 0
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return ::LockFileEx(file, flags, 0, kRangeLength, 0, &at) != 0;
}

void unlock_range(HANDLE file) {
  OVERLAPPED at{};
  ::UnlockFileEx(file, 0, kRangeLength, 0, &at);
}

void report_lock_failure(const GbkText& path) {
  report_problem(Problem::kStoreLock,
                 "store lock not taken, changes by other processes may be lost: " +
                     std::string(path) + ": " + last_system_error());
}

}  // namespace

// The open lock file.
class StoreLock::Held {
 public:
  explicit Held(HANDLE file) : file_(file) {}
  ~Held() {
    if (locked_) unlock_range(file_.get());
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  void release() {
    unlock_range(file_.get());
    locked_ = false;
  }

  // The lock file cannot have been removed or replaced while it was open (no delete sharing),
  // so the open handle is still the one other hosts lock.
  bool retake() {
    locked_ = lock_range(file_.get(), true);
    return locked_;
  }

 private:
  UniqueHandle file_;  // closed after the unlock
  bool locked_ = true;
};

StoreLock::StoreLock(const GbkText& store_path, Wait wait) {
  const GbkText path = lock_file_path(store_path);
  UniqueHandle file(open_lock_file(path));
  if (!file.valid()) {
    report_lock_failure(path);
    return;
  }
  if (!lock_range(file.get(), wait == Wait::kUntilFree)) {
    if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING) {
      report_lock_failure(path);
    }
    return;
  }
  held_ = std::make_unique<Held>(file.release());
  holding_ = true;
}

StoreLock::~StoreLock() = default;

void StoreLock::release() {
  held_->release();
  holding_ = false;
}

bool StoreLock::retake(const GbkText& /*store_path*/) {
  holding_ = held_ != nullptr && held_->retake();
  return holding_;
}

}  // namespace qunguan
