// The recent messages of each (group, member), for the flood and repeat limits. They live in
// the module's memory only: a clean message writes nothing to 群管.ini, and a restart of the
// host forgets them.
#ifndef QUNGUAN_POLICY_MESSAGE_WINDOWS_H_
#define QUNGUAN_POLICY_MESSAGE_WINDOWS_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "policy/policy_settings.h"

namespace qunguan {

// How long a run of the same text counts towards the repeat limit: its first message and the
// latest must lie within this many milliseconds.
inline constexpr std::int64_t kRepeatSpanMs = 10 * 60 * 1000;

// What one message reached.
struct WindowVerdict {
  bool repeat = false;  // the member's last `repeat` texts, this one included, are the same
  bool flood = false;   // `messages` messages, this one included, within `seconds` seconds
};

// The windows of every member seen recently. Per member: the times of its last N-1 messages
// (a ring, N of the group's flood limit) and its current run of one text (a 64-bit hash of the
// text, the run's length and the time of its first message). A message costs O(1) whatever
// N or the run's length.
//
// Memory: members are kept least recently seen first out, within `memory_budget` bytes
// (counting each member's entry, its key, its ring and the bookkeeping around it); the member
// of the current call is always kept. The default budget of 8 MiB holds about 32,000 members
// with a flood limit of 5 messages, 27,000 with 10 and 8,000 with the largest, 100.
//
// Thread-safe: every call takes the object's own lock.
class MessageWindows {
 public:
  static constexpr std::size_t kDefaultMemoryBudget = std::size_t{8} << 20;  // 8 MiB

  explicit MessageWindows(std::size_t memory_budget = kDefaultMemoryBudget);
  MessageWindows(const MessageWindows&) = delete;
  MessageWindows& operator=(const MessageWindows&) = delete;

  // Records a message of `text` from `member` in `group` at `now_ms` (milliseconds of a
  // monotonic clock, which a change of the wall clock does not move; a time earlier than the
  // member's last counts as that time) and says which
  // limits it reaches. A limit that is absent is neither kept nor checked. Times in a flood
  // window are compared as `now - first < seconds * 1000`.
  WindowVerdict record(std::string_view group, std::string_view member, std::int64_t now_ms,
                       std::string_view text, std::optional<FloodLimit> flood,
                       std::optional<int> repeat);

  // Starts the member's windows again, after an offence they reached: one burst is one offence.
  void restart(std::string_view group, std::string_view member);

  // Starts the member's windows again after a repeat or flood offence at `now_ms`, and keeps the
  // rest of the burst from counting again: with `flood`, no flood offence is found before
  // `flood->seconds` seconds have passed; after a repeat offence (`repeat_offence`), no repeat
  // of the same text is found for kRepeatSpanMs. Another text may still repeat meanwhile.
  void restart_after_offence(std::string_view group, std::string_view member, std::int64_t now_ms,
                             std::optional<FloodLimit> flood, bool repeat_offence);

  // What is kept now (for tests and measurements).
  std::size_t members() const;
  std::size_t charged_bytes() const;

 private:
  struct Entry {
    std::string key;                 // group, a tab, member
    std::vector<std::int64_t> ring;  // the last flood_slots message times, oldest at `head`
    std::size_t head = 0;
    std::size_t filled = 0;
    std::int64_t last_ms = 0;
    std::uint64_t run_hash = 0;
    std::int64_t run_start_ms = 0;
    int run_length = 0;
    std::int64_t flood_quiet_until_ms = INT64_MIN;   // no flood offence before this time
    std::uint64_t quiet_hash = 0;                    // the text of the last repeat offence
    std::int64_t repeat_quiet_until_ms = INT64_MIN;  // no repeat of quiet_hash before this time
    std::size_t charged = 0;
  };

  Entry& find_or_add(std::string key);
  void charge(Entry& entry);
  void evict_beyond_budget();

  const std::size_t memory_budget_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently seen first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  std::size_t charged_bytes_ = 0;
};

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_MESSAGE_WINDOWS_H_
