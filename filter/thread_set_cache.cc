/*
 * Gives each distinct set of phrase threads an id, storing the sets back to back in one vector,
 * and remembers the step taken from a set for a given input. A set is found by a hash of its
 * contents and then compared in full. A step is found by a key made of set, unit and start flag,
 * with `best` compared per entry. add empties everything once the thread count would pass the
 * bound, so ids from before that must not be used after it.
 */
#include "filter/thread_set_cache.h"

#include <algorithm>

namespace qunguan {

std::uint64_t ThreadSetCache::hash(Slice<PhraseThread> threads) const {
  // The size seeds the hash, so sets that are prefixes of one another start apart; each thread's
  // fields are folded into one word, then multiplied and shifted into the running value.
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ threads.size;
  for (const PhraseThread& t : threads) {
    const std::uint64_t v = (std::uint64_t{t.node} << 32) ^ (std::uint64_t{t.offset} << 3) ^
                            (std::uint64_t{t.gap} << 1) ^ t.barred;
    h = (h ^ v) * 0x100000001B3ULL;
    h ^= h >> 29;
  }
  return h;
}

std::uint64_t ThreadSetCache::step_key(std::uint32_t set, Input input) {
  // The 16-bit unit sits above the flag bit and below the set id; `best` stays out of the key and
  // is compared in find.
  return (std::uint64_t{set} << 32) | (std::uint64_t{input.unit} << 1) | input.may_start;
}

std::uint32_t ThreadSetCache::intern(Slice<PhraseThread> threads) {
  const std::uint64_t h = hash(threads);
  const auto [first, last] = sets_by_hash_.equal_range(h);
  for (auto it = first; it != last; ++it) {
    const Slice<PhraseThread> held = this->threads(it->second);
    // Equal hashes may belong to different sets, so the contents decide.
    if (std::equal(held.begin(), held.end(), threads.begin(), threads.end())) return it->second;
  }
  const auto id = static_cast<std::uint32_t>(sets_.size());
  sets_.push_back(
      {static_cast<std::uint32_t>(threads_.size()), static_cast<std::uint32_t>(threads.size)});
  threads_.insert(threads_.end(), threads.begin(), threads.end());
  sets_by_hash_.emplace(h, id);
  return id;
}

Slice<PhraseThread> ThreadSetCache::threads(std::uint32_t set) const {
  // The slice points into threads_, so a later intern that grows the vector may move those
  // threads.
  return Slice<PhraseThread>{threads_.data() + sets_[set].begin, sets_[set].size};
}

Slice<PhraseReach> ThreadSetCache::reaches(const Step& step) const {
  return Slice<PhraseReach>{reaches_.data() + step.reaches_begin, step.reaches_size};
}

const ThreadSetCache::Step* ThreadSetCache::find(std::uint32_t set, Input input) const {
  const auto [first, last] = steps_.equal_range(step_key(set, input));
  for (auto it = first; it != last; ++it) {
    if (it->second.best == input.best) return &it->second.step;
  }
  return nullptr;
}

ThreadSetCache::Step ThreadSetCache::add(std::uint32_t set, Input input, Slice<PhraseThread> next,
                                         Slice<PhraseReach> reaches) {
  const bool full = threads_.size() + next.size > kMaxThreads;
  if (full) clear();
  Step step{intern(next), static_cast<std::uint32_t>(reaches_.size()),
            static_cast<std::uint32_t>(reaches.size)};
  reaches_.insert(reaches_.end(), reaches.begin(), reaches.end());
  // After a clear, `set` names a set of the emptied cache, so the step is returned but not stored
  // under it.
  if (!full) steps_.emplace(step_key(set, input), Entry{input.best, step});
  return step;
}

void ThreadSetCache::clear() {
  // Only add fills reaches_ and steps_, and it interns first, so an empty sets_ means every
  // container is empty.
  if (sets_.empty()) return;  // emptying the maps costs their bucket count
  threads_.clear();
  sets_.clear();
  sets_by_hash_.clear();
  reaches_.clear();
  steps_.clear();
}

}  // namespace qunguan
