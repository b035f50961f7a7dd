// The seam between the keyword monitor and the locks of the module it runs in: how it takes and
// lets go of the locks that a change of the store needs, and how it gets a store to read and
// write. The module's own implementation (plugin/) takes its lock for the host's other threads
// and the store's lock shared with other host processes (store_lock.h); NoLocks below is the
// one for a single thread of a single process (tests, the fuzz target, tools).
//
// How the monitor uses it, so that no lock is held while the host is called and a message that
// changes nothing takes no lock shared with other processes:
//  1. It decides what the message calls for from fresh_store() without any lock. 群管.ini is
//     only ever replaced whole, so each read sees the old file or the new one. A message that
//     neither offends nor commands ends here.
//  2. Otherwise it takes the locks (lock()), gets a fresh_store() made after they were taken,
//     reads again what the decision used, decides again and writes.
//  3. For a removal it writes the count under the locks, lets go of every lock (unlock()),
//     calls the host's api_kick_group, takes the locks again (lock()) and writes the empty
//     count into a fresh_store(). The host may call any export meanwhile, from any thread.
// Anything else the monitor keeps in memory between messages (the compiled keyword lists of
// KeywordMatchers) guards itself, since step 1 holds no lock.
#ifndef QUNGUAN_POLICY_MONITOR_LOCKS_H_
#define QUNGUAN_POLICY_MONITOR_LOCKS_H_

#include "policy/known_admins.h"
#include "policy/removals_underway.h"
#include "policy/unsaved_counts.h"
#include "store/store.h"

namespace qunguan {

// Meets the standard library's BasicLockable: std::unique_lock<MonitorLocks> holds it.
class MonitorLocks {
 public:
  virtual ~MonitorLocks() = default;

  // Takes every lock that a change of the store needs, waiting while another thread of this
  // process or another process holds one. REQUIRES: not held by the calling thread.
  virtual void lock() = 0;

  // Lets go of every lock that lock() took. REQUIRES: held by the calling thread.
  virtual void unlock() = 0;

  // A store made now, which holds nothing read before this call: made under the locks, it sees
  // every change that was made before they were taken. The store stays valid until the next
  // fresh_store() call on this object or the object's end.
  virtual ModerationStore& fresh_store() = 0;

  // The removals under way in this process (see removals_underway.h).
  virtual RemovalsUnderway& removals() = 0;

  // The warning counts of this process that could not be saved yet (see unsaved_counts.h).
  virtual UnsavedCounts& unsaved() = 0;

  // The administrators this process has seen in the store (see known_admins.h).
  virtual KnownAdmins& known_admins() = 0;
};

// For one thread of one process, where nothing else changes the store: no lock, and the one
// store given for every fresh_store().
class NoLocks final : public MonitorLocks {
 public:
  // `store` must outlive this object.
  explicit NoLocks(ModerationStore& store) : store_(store) {}

  void lock() override {}
  void unlock() override {}
  ModerationStore& fresh_store() override { return store_; }
  RemovalsUnderway& removals() override { return removals_; }
  UnsavedCounts& unsaved() override { return unsaved_; }
  KnownAdmins& known_admins() override { return known_admins_; }

 private:
  ModerationStore& store_;
  RemovalsUnderway removals_;
  UnsavedCounts unsaved_;
  KnownAdmins known_admins_;
};

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_MONITOR_LOCKS_H_
