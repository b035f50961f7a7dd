// The steps a walk of the phrase automaton has already taken from a set of threads, kept for
// the rest of one message. A thread's start is kept as a distance back, so a set reached again
// after a shift along the message is the same set: a long run of one character, or of a short
// pattern, that keeps hundreds of threads alive costs one look-up per character once its sets
// have been seen, instead of a step of every thread.
#ifndef QUNGUAN_FILTER_THREAD_SET_CACHE_H_
#define QUNGUAN_FILTER_THREAD_SET_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "filter/phrase_thread.h"

namespace qunguan {

class ThreadSetCache {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // What the step that `find` or `add` describes leads to: the next set (an id) and the
  // phrases its threads reach.
  struct Step {
    std::uint32_t next;
    std::uint32_t reaches_begin;
    std::uint32_t reaches_size;
  };
  // What a step depends on besides the set: the unit read, whether a match may begin there,
  // and the best keyword found so far (threads that cannot beat it are dropped).
  struct Input {
    std::uint16_t unit;
    bool may_start;
    std::uint32_t best;
  };

  // The id of a set of threads (sorted, one per state), added if new.
  std::uint32_t intern(Slice<PhraseThread> threads);
  Slice<PhraseThread> threads(std::uint32_t set) const;
  Slice<PhraseReach> reaches(const Step& step) const;

  const Step* find(std::uint32_t set, Input input) const;
  // Records a step; returns it. When the cache holds more than its bound, it is emptied first,
  // so `set` may be gone: the step is then not recorded, but its result is (re-interned).
  Step add(std::uint32_t set, Input input, Slice<PhraseThread> next, Slice<PhraseReach> reaches);

  void clear();
  // The threads held, over all sets: the cache's size.
  std::size_t size() const { return threads_.size(); }

 private:
  // About 3 MB of threads and steps; a message that needs more starts again from empty.
  static constexpr std::size_t kMaxThreads = std::size_t{1} << 18;

  struct Set {
    std::uint32_t begin;
    std::uint32_t size;
  };
  std::uint64_t hash(Slice<PhraseThread> threads) const;
  static std::uint64_t step_key(std::uint32_t set, Input input);

  std::vector<PhraseThread> threads_;
  std::vector<Set> sets_;
  std::unordered_multimap<std::uint64_t, std::uint32_t> sets_by_hash_;
  std::vector<PhraseReach> reaches_;
  // Steps by set, unit and start flag; `best` is compared on look-up (it changes seldom).
  struct Entry {
    std::uint32_t best;
    Step step;
  };
  std::unordered_multimap<std::uint64_t, Entry> steps_;
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_THREAD_SET_CACHE_H_
