#include "store/store_lock.h"

namespace qunguan {

void NestedStoreLock::enter(const GbkText& store_path) {
  if (depth_++ > 0) return;
  if (lock_ && lock_store_ == store_path && lock_->retake(store_path)) return;
  lock_.reset();
  lock_.emplace(store_path);
  lock_store_ = store_path;
}

void NestedStoreLock::leave() {
  if (--depth_ > 0 || !lock_) return;
  if (lock_->held()) {
    lock_->release();
  } else {
    lock_.reset();  // never taken: look it up afresh next time
  }
}

}  // namespace qunguan
