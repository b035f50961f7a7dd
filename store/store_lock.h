// The lock that every process using one store file respects. Two hosts started in one folder
// share 群管.ini; each read-change-write sequence of a command (read a list, add an item, write
// it back) holds this lock, so neither loses the other's change. The lock is advisory: an
// operator who edits the file by hand is not locked out.
//
// It is a lock on a lock file beside the store, ".群管.ini.lock" in the store's folder, created
// on first use and never removed, since a process may be waiting on it. On POSIX systems it is
// an flock(2) (the lock file lies beside the file a symbolic link leads to, when the store is
// one); on Windows a byte-range lock (LockFileEx), which belongs to the file whatever path
// opened it, so hosts that reach one folder by different paths (a folder link or junction, a
// mapped drive, short names) share it. The file is hidden on Windows.
//
// A lock that cannot be set up (a read-only folder without a lock file) is reported on the
// diagnostic channel and the operation goes on unguarded: reads
// still work, and a write fails or succeeds as it would without the lock. Taking the lock
// never fails in a way that stops the module.
#ifndef QUNGUAN_STORE_STORE_LOCK_H_
#define QUNGUAN_STORE_STORE_LOCK_H_

#include <memory>
#include <optional>

#include "text/gbk_text.h"

namespace qunguan {

// One hold of the lock of one store file, from construction to destruction.
// A second StoreLock of the same store in the same process waits for the first (an flock on a
// second descriptor, a range lock through a second handle); use NestedStoreLock for holds that
// may nest.
class StoreLock {
 public:
  enum class Wait {
    kUntilFree,  // wait as long as another process holds the lock
    kNo,         // give up at once when another process holds it (not reported)
  };

  // Takes the lock of the store at `store_path`, which need not exist yet.
  explicit StoreLock(const GbkText& store_path, Wait wait = Wait::kUntilFree);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Whether the lock is held: false when it could not be set up or, with Wait::kNo, when
  // another process held it, and after release().
  bool held() const { return held_ != nullptr && holding_; }

  // Lets go of the lock but keeps the lock file open, so that retake() can hold it again
  // without looking it up. REQUIRES: held().
  void release();

  // Holds the lock again after release(), waiting as long as another process holds it. False,
  // and not held, when what was opened may no longer be the lock that other processes take for
  // `store_path` (POSIX: the lock file was removed or replaced, the store is a symbolic link,
  // its folder was replaced) or the lock could not be taken: the caller then makes a new
  // StoreLock, which looks everything up again. REQUIRES: `store_path` is the path this lock
  // was made for.
  bool retake(const GbkText& store_path);

 private:
  class Held;  // the platform's handle, one per platform file
  std::unique_ptr<Held> held_;
  bool holding_ = false;
};

// The store lock across holds that nest on one thread. A host may call back into the module
// while an operation holds the lock (its api_kick_group calling an export), and a second
// StoreLock in one process would wait for the first forever. The outermost enter takes the
// lock and the matching leave releases it; inner ones only count.
// Between holds the lock stays open (StoreLock::release), so a message costs a system call or
// two for the lock instead of looking the lock file up again.
// REQUIRES: every call made under one lock of the caller's (the module lock), enter and leave
// paired on one thread. Nested enters keep the store of the outermost one.
class NestedStoreLock {
 public:
  void enter(const GbkText& store_path);
  void leave();

  // Enter at construction, leave at destruction.
  class Hold {
   public:
    Hold(NestedStoreLock& lock, const GbkText& store_path) : lock_(lock) {
      lock_.enter(store_path);
    }
    ~Hold() { lock_.leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    NestedStoreLock& lock_;
  };

 private:
  int depth_ = 0;
  std::optional<StoreLock> lock_;  // open, and held while depth_ > 0
  GbkText lock_store_;             // the store lock_ was made for
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_STORE_LOCK_H_
