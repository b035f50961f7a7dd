/*
 * Counts nested enter and leave calls so that one store lock is held from the outermost enter to
 * its matching leave.
 */
#include "moderation/store_lock.h"

namespace qunguan {

void NestedStoreLock::enter(const GbkText& store_path) {
  if (depth_++ == 0) lock_.emplace(store_path);
}

void NestedStoreLock::leave() {
  if (--depth_ == 0) lock_.reset();
}

}  // namespace qunguan
