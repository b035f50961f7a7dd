/*
 * Finds the first listed keyword in a message through compiled automata kept in a size-bounded
 * cache. Each call takes the mutex, gets the entry for the list and its settings from compiled(),
 * and walks the content with it. Eviction drops the least recently used entries until the charged
 * bytes fit the budget. first_keyword_by_scan gives the same answer by searching for each item in
 * turn.
 */
#include "filter/keyword_matcher.h"

#include "text/list_text.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

// What an entry costs beyond its automaton and texts: the list node, the index node and its
// share of the index's buckets, rounded up.
constexpr std::size_t kEntryOverhead = 128;

std::variant<KeywordAutomaton, PhraseAutomaton> compile(std::string_view list,
                                                        bool drop_unterminated_last, MatchMode mode,
                                                        std::string_view exceptions) {
  // Any exceptions, even in exact mode, lead to the phrase automaton, which is also told whether
  // the exceptions' last item may have been cut.
  if (mode == MatchMode::kExact && exceptions.empty()) {
    return std::variant<KeywordAutomaton, PhraseAutomaton>(std::in_place_type<KeywordAutomaton>,
                                                           list, drop_unterminated_last);
  }
  return std::variant<KeywordAutomaton, PhraseAutomaton>(std::in_place_type<PhraseAutomaton>, mode,
                                                         list, drop_unterminated_last, exceptions,
                                                         value_may_be_cut(exceptions));
}

}  // namespace

GbkText first_keyword_by_scan(std::string_view list, std::string_view content,
                              bool drop_unterminated_last) {
  for (GbkText& keyword : list_items(list, drop_unterminated_last)) {
    if (!keyword.empty() && txt_find(content, keyword) != -1) return std::move(keyword);
  }
  return GbkText();
}

// The charge is the automaton's own count, plus the capacities of the two kept texts, plus the
// fixed overhead. For example, an automaton of 2,000 bytes with texts of capacity 100 and 30 is
// charged 2,000 + 100 + 30 + 128 = 2,258.
KeywordMatchers::Compiled::Compiled(const Key& key)
    : list(make_text(key.list)),
      drop_unterminated_last(key.drop_unterminated_last),
      mode(key.mode),
      exceptions(make_text(key.exceptions)),
      automaton(compile(key.list, key.drop_unterminated_last, key.mode, key.exceptions)),
      charge(std::visit([](const auto& a) { return a.memory_bytes(); }, automaton) +
             list.capacity() + exceptions.capacity() + kEntryOverhead) {}

// The factor 31 keeps equal list and exception texts from cancelling to zero under XOR. The flag
// lands on bit 0, and the mode, shifted up one, lands on higher bits.
std::size_t KeywordMatchers::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string_view>()(key.list) ^
         (std::hash<std::string_view>()(key.exceptions) * 31) ^
         static_cast<std::size_t>(key.drop_unterminated_last) ^
         (static_cast<std::size_t>(key.mode) << 1);
}

KeywordMatchers::KeywordMatchers(std::size_t memory_budget) : memory_budget_(memory_budget) {}

GbkText KeywordMatchers::first_keyword(std::string_view list, std::string_view content,
                                       bool drop_unterminated_last) {
  return first_keyword(list, content, drop_unterminated_last, MatchSettings());
}

GbkText KeywordMatchers::first_keyword(std::string_view list, std::string_view content,
                                       bool drop_unterminated_last, const MatchSettings& settings) {
  // No list, or nothing to look in: nothing worth compiling or keeping.
  if (list.empty() || content.empty()) return GbkText();
  // Held through the scan: another call may drop the automaton from the cache once it is free,
  // and the scan's scratch buffers are shared.
  const std::lock_guard<std::mutex> hold(mutex_);
  const Compiled& entry =
      compiled(Key{list, drop_unterminated_last, settings.mode, settings.exceptions});
  if (const auto* exact = std::get_if<KeywordAutomaton>(&entry.automaton)) {
    return make_text(exact->first_keyword(content));
  }
  return make_text(std::get<PhraseAutomaton>(entry.automaton).first_keyword(content, scratch_));
}

std::optional<KeywordHit> KeywordMatchers::first_hit(std::string_view list,
                                                     std::string_view content,
                                                     bool drop_unterminated_last,
                                                     const MatchSettings& settings) {
  if (list.empty() || content.empty()) return std::nullopt;
  const std::lock_guard<std::mutex> hold(mutex_);
  const Compiled& entry =
      compiled(Key{list, drop_unterminated_last, settings.mode, settings.exceptions});
  if (const auto* exact = std::get_if<KeywordAutomaton>(&entry.automaton)) {
    const std::string_view keyword = exact->first_keyword(content);
    if (keyword.empty()) return std::nullopt;
    // The exact mode matches the keyword's bytes where they first begin at a character start.
    const std::size_t begin = static_cast<std::size_t>(txt_find(content, keyword) - 1);
    return KeywordHit{make_text(keyword), begin, begin + keyword.size(), MatchWay::kAsWritten};
  }
  const std::string_view keyword =
      std::get<PhraseAutomaton>(entry.automaton).first_keyword(content, scratch_);
  if (keyword.empty()) return std::nullopt;
  // The phrase walk leaves its match bounds in scratch_. The held mutex keeps another call from
  // overwriting them before they are read.
  const std::size_t begin = scratch_.found.begin;
  const std::size_t end = scratch_.found.end;
  return KeywordHit{make_text(keyword), begin, end,
                    classify_match(settings.mode, keyword, content.substr(begin, end - begin))};
}

bool KeywordMatchers::is_cached(std::string_view list, bool drop_unterminated_last,
                                const MatchSettings& settings) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return index_.count(Key{list, drop_unterminated_last, settings.mode, settings.exceptions}) != 0;
}

const KeywordMatchers::Compiled& KeywordMatchers::compiled(const Key& key) {
  // The list of the last message first: in a busy group it is asked for again and again, and
  // comparing it costs less than hashing it.
  if (!entries_.empty() && entries_.front().key() == key) return entries_.front();
  const auto found = index_.find(key);
  if (found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return *found->second;
  }
  entries_.emplace_front(key);
  const Compiled& entry = entries_.front();
  // The index key is built from the entry itself, so it views the entry's copied texts and not the
  // caller's bytes.
  index_.emplace(entry.key(), entries_.begin());
  cached_bytes_ += entry.charge;
  // The size() > 1 test keeps the entry just compiled, at the front, even when it alone exceeds
  // the budget. For example, with a 4 MiB budget and 3.9 MiB cached, a new 0.5 MiB entry evicts
  // from the back until the total is at most 4 MiB.
  while (cached_bytes_ > memory_budget_ && entries_.size() > 1) {
    const Compiled& oldest = entries_.back();
    // The index entry is erased first, because its key views texts that pop_back frees.
    index_.erase(oldest.key());
    cached_bytes_ -= oldest.charge;
    entries_.pop_back();
  }
  return entry;
}

}  // namespace qunguan
