/*
 * Keeps each member's flood ring and repeat run in a list ordered by recent use. A hash map
 * indexes the list, and its string_view keys point into each entry's own key. record finds or adds
 * the entry and moves it to the front, then updates the run and the ring, recharges the entry's
 * bytes and evicts from the back.
 */
#include "policy/message_windows.h"

#include <algorithm>

namespace qunguan {
namespace {

// FNV-1a: enough to tell texts apart; two texts with one hash (one in 2^64) count as one.
std::uint64_t text_hash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The tab keeps pairs apart: group "1" with member "23" gives "1\t23", and group "12" with member
// "3" gives "12\t3".
std::string window_key(std::string_view group, std::string_view member) {
  std::string key;
  key.reserve(group.size() + 1 + member.size());
  key.append(group).push_back('\t');
  key.append(member);
  return key;
}

// The bookkeeping of one member beyond its entry: a list node's two links, a hash node with
// its link, hash and key, and a bucket.
constexpr std::size_t kNodeOverhead = 2 * sizeof(void*) + sizeof(void*) + sizeof(std::size_t) +
                                      sizeof(std::string_view) + sizeof(void*) + sizeof(void*);

}  // namespace

MessageWindows::MessageWindows(std::size_t memory_budget) : memory_budget_(memory_budget) {}

MessageWindows::Entry& MessageWindows::find_or_add(std::string key) {
  const auto found = index_.find(key);
  if (found != index_.end()) {
    // splice relinks the node without copying, so the entry and the index's view into its key stay
    // where they were.
    entries_.splice(entries_.begin(), entries_, found->second);
    return *found->second;
  }
  entries_.emplace_front();
  Entry& entry = entries_.front();
  entry.key = std::move(key);
  // The view is taken from the key after it has moved into the list node; a view of the parameter
  // would dangle once it is gone.
  index_.emplace(std::string_view(entry.key), entries_.begin());
  return entry;
}

void MessageWindows::charge(Entry& entry) {
  // A capacity of 15 or less counts no heap bytes; a larger one counts its capacity plus the
  // terminating NUL.
  const std::size_t key_heap = entry.key.capacity() > 15 ? entry.key.capacity() + 1 : 0;
  const std::size_t now =
      sizeof(Entry) + kNodeOverhead + key_heap + entry.ring.capacity() * sizeof(std::int64_t);
  charged_bytes_ = charged_bytes_ - entry.charged + now;
  entry.charged = now;
}

void MessageWindows::evict_beyond_budget() {
  // Stops at one entry: the front entry, the member of this call, stays even if it alone exceeds
  // the budget.
  while (charged_bytes_ > memory_budget_ && entries_.size() > 1) {
    Entry& oldest = entries_.back();
    charged_bytes_ -= oldest.charged;
    index_.erase(std::string_view(oldest.key));
    entries_.pop_back();
  }
}

WindowVerdict MessageWindows::record(std::string_view group, std::string_view member,
                                     std::int64_t now_ms, std::string_view text,
                                     std::optional<FloodLimit> flood, std::optional<int> repeat) {
  WindowVerdict verdict;
  if (!flood && !repeat) return verdict;
  const std::lock_guard<std::mutex> hold(mutex_);
  Entry& entry = find_or_add(window_key(group, member));
  // A time before the member's last counts as the last: times 5000, 4000 and 3000 are all taken as
  // 5000.
  const std::int64_t now = std::max(now_ms, entry.last_ms);
  entry.last_ms = now;

  if (repeat) {
    const std::uint64_t hash = text_hash(text);
    if (entry.run_length > 0 && hash == entry.run_hash &&
        now - entry.run_start_ms < kRepeatSpanMs) {
      ++entry.run_length;
    } else {
      entry.run_hash = hash;
      entry.run_start_ms = now;
      entry.run_length = 1;
    }
    // The repeat is reached once the run has at least `repeat` messages, unless this is the text
    // last punished and its quiet time is still running.
    verdict.repeat = entry.run_length >= *repeat &&
                     !(hash == entry.quiet_hash && now < entry.repeat_quiet_until_ms);
  }

  if (flood) {
    // The ring holds the times of the last N-1 messages; with this one, N messages are within
    // the window when the oldest of them is.
    const std::size_t slots = static_cast<std::size_t>(flood->messages - 1);
    // A change of N for the group resets the ring and forgets the earlier times. shrink_to_fit
    // keeps the charged capacity equal to the ring's size.
    if (entry.ring.size() != slots) {
      entry.ring.assign(slots, 0);
      entry.ring.shrink_to_fit();
      entry.head = 0;
      entry.filled = 0;
    }
    const std::int64_t span = std::int64_t{flood->seconds} * 1000;
    // With N = 3 and S = 10, times 0, 5000 and 9999 fill both slots. ring[head] is then 0, and
    // 9999 - 0 < 10000 gives a flood; a third time of 10000 would not.
    verdict.flood = entry.filled == slots && now - entry.ring[entry.head] < span &&
                    now >= entry.flood_quiet_until_ms;
    entry.ring[entry.head] = now;  // the oldest makes room for this one
    entry.head = (entry.head + 1) % slots;
    entry.filled = std::min(entry.filled + 1, slots);
  }

  charge(entry);
  evict_beyond_budget();
  return verdict;
}

void MessageWindows::restart(std::string_view group, std::string_view member) {
  const std::lock_guard<std::mutex> hold(mutex_);
  const auto found = index_.find(window_key(group, member));
  if (found == index_.end()) return;
  Entry& entry = *found->second;
  // Only the counters are cleared. The old ring times stay, but with filled at 0 they count for
  // nothing until the ring fills again.
  entry.filled = 0;
  entry.head = 0;
  entry.run_length = 0;
}

void MessageWindows::restart_after_offence(std::string_view group, std::string_view member,
                                           std::int64_t now_ms, std::optional<FloodLimit> flood,
                                           bool repeat_offence) {
  const std::lock_guard<std::mutex> hold(mutex_);
  const auto found = index_.find(window_key(group, member));
  if (found == index_.end()) return;
  Entry& entry = *found->second;
  const std::int64_t now = std::max(now_ms, entry.last_ms);
  if (flood) entry.flood_quiet_until_ms = now + std::int64_t{flood->seconds} * 1000;
  if (repeat_offence) {
    entry.quiet_hash = entry.run_hash;
    entry.repeat_quiet_until_ms = now + kRepeatSpanMs;
  }
  entry.filled = 0;
  entry.head = 0;
  entry.run_length = 0;
}

std::size_t MessageWindows::members() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return entries_.size();
}

std::size_t MessageWindows::charged_bytes() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return charged_bytes_;
}

}  // namespace qunguan
