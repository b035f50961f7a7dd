// The removals that threads of this process have asked the host for and that have not returned
// yet. The keyword monitor calls the host's api_kick_group with no lock held, so another thread
// may meet the same member's next offence while the removal is still under way; it waits here
// until the removal has returned and the count has started again, and then counts the offence
// as the first one after the removal, as if the two messages had come one after the other.
// A removal never waits for itself: on the thread that asked for it (a host whose api_kick_group
// calls the monitor back), the offence counts at once.
#ifndef QUNGUAN_POLICY_REMOVALS_UNDERWAY_H_
#define QUNGUAN_POLICY_REMOVALS_UNDERWAY_H_

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// Thread-safe. One object serves every removal of one load of the module.
class RemovalsUnderway {
 public:
  RemovalsUnderway() = default;
  RemovalsUnderway(const RemovalsUnderway&) = delete;
  RemovalsUnderway& operator=(const RemovalsUnderway&) = delete;

  // One removal of `member` from `group` by the calling thread, from construction to
  // destruction. Marks nest: the same thread may mark the same member again.
  class Mark {
   public:
    Mark(RemovalsUnderway& removals, std::string_view group, std::string_view member);
    ~Mark();
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

   private:
    RemovalsUnderway& removals_;
    GbkText group_;
    GbkText member_;
  };

  // Whether a thread other than the calling one removes `member` from `group` now.
  bool elsewhere(std::string_view group, std::string_view member) const;

  // Returns once no thread other than the calling one removes `member` from `group`.
  void wait_elsewhere(std::string_view group, std::string_view member);

 private:
  struct Entry {
    GbkText group;
    GbkText member;
    std::thread::id thread;
  };
  bool elsewhere_locked(std::string_view group, std::string_view member) const;

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Entry, TextAllocator<Entry>> underway_;  // a few: one per removing thread, nesting
};

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_REMOVALS_UNDERWAY_H_
