#include "moderation/keyword_matcher.h"

#include "moderation/list_text.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

// What an entry costs beyond its automaton and list text: the list node, the index node and
// its share of the index's buckets, rounded up.
constexpr std::size_t kEntryOverhead = 128;

}  // namespace

GbkText first_keyword_by_scan(std::string_view list, std::string_view content,
                              bool drop_unterminated_last) {
  for (GbkText& keyword : list_items(list, drop_unterminated_last)) {
    if (!keyword.empty() && txt_find(content, keyword) != -1) return std::move(keyword);
  }
  return GbkText();
}

KeywordMatchers::Compiled::Compiled(std::string_view list, bool drop_unterminated_last)
    : list(make_text(list)),
      drop_unterminated_last(drop_unterminated_last),
      automaton(list, drop_unterminated_last),
      charge(automaton.memory_bytes() + this->list.capacity() + kEntryOverhead) {}

std::size_t KeywordMatchers::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string_view>()(key.list) ^
         static_cast<std::size_t>(key.drop_unterminated_last);
}

KeywordMatchers::KeywordMatchers(std::size_t memory_budget) : memory_budget_(memory_budget) {}

GbkText KeywordMatchers::first_keyword(std::string_view list, std::string_view content,
                                       bool drop_unterminated_last) {
  // No list, or nothing to look in: nothing worth compiling or keeping.
  if (list.empty() || content.empty()) return GbkText();
  // Held through the scan: another call may drop the automaton from the cache once it is free.
  const std::lock_guard<std::mutex> hold(mutex_);
  return make_text(compiled(list, drop_unterminated_last).first_keyword(content));
}

bool KeywordMatchers::is_cached(std::string_view list, bool drop_unterminated_last) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return index_.count(Key{list, drop_unterminated_last}) != 0;
}

const KeywordAutomaton& KeywordMatchers::compiled(std::string_view list,
                                                  bool drop_unterminated_last) {
  // The list of the last message first: in a busy group it is asked for again and again, and
  // comparing it costs less than hashing it.
  if (!entries_.empty()) {
    const Compiled& recent = entries_.front();
    if (recent.drop_unterminated_last == drop_unterminated_last &&
        std::string_view(recent.list) == list) {
      return recent.automaton;
    }
  }
  const auto found = index_.find(Key{list, drop_unterminated_last});
  if (found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->automaton;
  }
  entries_.emplace_front(list, drop_unterminated_last);
  const Compiled& entry = entries_.front();
  index_.emplace(Key{entry.list, entry.drop_unterminated_last}, entries_.begin());
  cached_bytes_ += entry.charge;
  while (cached_bytes_ > memory_budget_ && entries_.size() > 1) {
    const Compiled& oldest = entries_.back();
    index_.erase(Key{oldest.list, oldest.drop_unterminated_last});
    cached_bytes_ -= oldest.charge;
    entries_.pop_back();
  }
  return entry.automaton;
}

}  // namespace qunguan
