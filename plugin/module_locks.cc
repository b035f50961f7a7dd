/*
 * Takes the module's mutex before the cross-process store lock, releases them in reverse, and
 * rebuilds the per-call store on each fresh_store.
 */
#include "plugin/module_locks.h"

namespace qunguan {

void ModuleLocks::lock() {
  state_.lock.lock();
  state_.store_lock.enter(state_.store_path);
}

void ModuleLocks::unlock() {
  state_.store_lock.leave();
  state_.lock.unlock();
}

ModerationStore& ModuleLocks::fresh_store() {
  store_.emplace(state_.profile_files, state_.store_path);
  return *store_;
}

}  // namespace qunguan
