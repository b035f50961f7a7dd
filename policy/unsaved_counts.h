// Warning counts that could not be written to 群管.ini (a file marked read-only, a folder the
// process may not write, another program holding the file). Such a count still counts: the
// member's next offence starts from it instead of from the file, so the threshold still
// removes, and it is written as soon as a save of the store succeeds again. It lives in memory
// only: a host that stops before the file can be written again loses it, and the count in the
// file (the last one saved) stands.
#ifndef QUNGUAN_POLICY_UNSAVED_COUNTS_H_
#define QUNGUAN_POLICY_UNSAVED_COUNTS_H_

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// Thread-safe. One object serves every operation of one load of the module.
class UnsavedCounts {
 public:
  // A member's count as the monitor meant to store it: the 警告记录 value and, with an expiry,
  // the 警告时间 value beside it.
  struct Count {
    GbkText count;
    std::optional<GbkText> times;
  };

  UnsavedCounts() = default;
  UnsavedCounts(const UnsavedCounts&) = delete;
  UnsavedCounts& operator=(const UnsavedCounts&) = delete;

  // Whether any count waits to be written. Cheap: checked before every change of the store.
  bool empty() const;

  // The count of `member` in `group` that could not be saved, if any.
  std::optional<Count> find(std::string_view group, std::string_view member) const;

  // Keeps `count` as the member's count until it is written (replacing any earlier one).
  void keep(std::string_view group, std::string_view member, Count count);

  // Drops the member's unsaved count: it was saved, or the count was set anew.
  void forget(std::string_view group, std::string_view member);

  // Writes every unsaved count to `store`; those that reach the file are dropped. REQUIRES: the
  // locks that a change of the store needs are held.
  void write_to(ModerationStore& store);

 private:
  struct Entry {
    GbkText group;
    GbkText member;
    Count count;
  };

  mutable std::mutex mutex_;
  std::vector<Entry, TextAllocator<Entry>> entries_;
};

// Writes one member's count (and the times beside it, in the same save, when there are any).
// Returns whether it reached the file.
bool write_member_count(ModerationStore& store, std::string_view group, std::string_view member,
                        const UnsavedCounts::Count& count);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_UNSAVED_COUNTS_H_
