/*
 * Keeps a mutex-guarded list of group, member and thread entries. A Mark adds its entry when built
 * and removes it when destroyed, then wakes waiters. elsewhere and wait_elsewhere consider only
 * entries of other threads, so a thread never waits on its own removal.
 */
#include "policy/removals_underway.h"

#include <algorithm>

namespace qunguan {

RemovalsUnderway::Mark::Mark(RemovalsUnderway& removals, std::string_view group,
                             std::string_view member)
    : removals_(removals), group_(make_text(group)), member_(make_text(member)) {
  const std::lock_guard<std::mutex> hold(removals_.mutex_);
  removals_.underway_.push_back(Entry{group_, member_, std::this_thread::get_id()});
}

RemovalsUnderway::Mark::~Mark() {
  {
    const std::lock_guard<std::mutex> hold(removals_.mutex_);
    auto& underway = removals_.underway_;
    // The latest mark of this thread for this member: marks of one thread end in reverse order.
    const auto mine = std::find_if(underway.rbegin(), underway.rend(), [&](const Entry& entry) {
      return entry.thread == std::this_thread::get_id() && entry.group == group_ &&
             entry.member == member_;
    });
    // std::next(mine).base() is the forward iterator to the same entry that `mine` points at.
    if (mine != underway.rend()) underway.erase(std::next(mine).base());
  }
  removals_.ended_.notify_all();
}

bool RemovalsUnderway::elsewhere_locked(std::string_view group, std::string_view member) const {
  return std::any_of(underway_.begin(), underway_.end(), [&](const Entry& entry) {
    return entry.thread != std::this_thread::get_id() && entry.group == group &&
           entry.member == member;
  });
}

bool RemovalsUnderway::elsewhere(std::string_view group, std::string_view member) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return elsewhere_locked(group, member);
}

void RemovalsUnderway::wait_elsewhere(std::string_view group, std::string_view member) {
  std::unique_lock<std::mutex> hold(mutex_);
  // The predicate is rechecked on every wakeup, so a removal of another member ending does not
  // release this wait.
  ended_.wait(hold, [&] { return !elsewhere_locked(group, member); });
}

}  // namespace qunguan
