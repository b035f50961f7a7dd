// Finding the first listed keyword in a message. Every group message is checked against its
// group's keyword list, so this is the module's hot path.
#ifndef QUNGUAN_FILTER_KEYWORD_MATCHER_H_
#define QUNGUAN_FILTER_KEYWORD_MATCHER_H_

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "filter/keyword_automaton.h"
#include "filter/match_explanation.h"
#include "filter/match_settings.h"
#include "filter/phrase_automaton.h"
#include "text/gbk_text.h"

namespace qunguan {

// The rule, written as plainly as possible: the items of `list` in list order, empty ones
// skipped and, when `drop_unterminated_last`, a last item without its "，" ignored; the first
// item that txt_find finds in `content` (exact bytes, beginning at a character start) is the
// result. The empty text when none occurs.
//   first_keyword_by_scan('甲，乙，', '只有乙', false) == '乙'.
GbkText first_keyword_by_scan(std::string_view list, std::string_view content,
                              bool drop_unterminated_last);

// The same result as first_keyword_by_scan (with match settings: as first_keyword_by_rule), for
// the keyword lists of a running module: each distinct list (its bytes,
// `drop_unterminated_last`, the match mode and the exceptions' bytes) is compiled at its first
// message and kept for the next ones, so a message costs one pass over its content, and a list
// or setting changed by a command or by hand is compiled at its next message. A list in exact
// mode without exceptions is compiled into a KeywordAutomaton, any other into a PhraseAutomaton.
//
// Memory: the compiled lists are kept least recently used first out, within `memory_budget`
// bytes (counting the automata, the list texts and the bookkeeping of each); the list of the
// current call is always kept, so the bound is exceeded only by a single list larger than the
// whole budget. The default budget holds at least eleven lists of the store's longest value
// (10,239 bytes: 100 to 350 KiB each once compiled) and hundreds of ordinary ones.
//
// One object lives from module_start to module_end. Thread-safe: a guard of its own is held
// for each call (the keyword monitor decides most messages without any other lock).
class KeywordMatchers {
 public:
  static constexpr std::size_t kDefaultMemoryBudget = std::size_t{4} << 20;  // 4 MiB

  explicit KeywordMatchers(std::size_t memory_budget = kDefaultMemoryBudget);
  KeywordMatchers(const KeywordMatchers&) = delete;
  KeywordMatchers& operator=(const KeywordMatchers&) = delete;

  GbkText first_keyword(std::string_view list, std::string_view content,
                        bool drop_unterminated_last);
  // With a group's match settings; the exceptions' last item is dropped when the value may have
  // been cut (value_may_be_cut).
  GbkText first_keyword(std::string_view list, std::string_view content,
                        bool drop_unterminated_last, const MatchSettings& settings);

  // The same keyword as first_keyword with match settings, with the message's bytes of its
  // match and the way it matched (match_explanation.h); nothing when no keyword matches. Costs
  // what first_keyword costs, and on a hit the comparison of the match with the keyword.
  std::optional<KeywordHit> first_hit(std::string_view list, std::string_view content,
                                      bool drop_unterminated_last, const MatchSettings& settings);

  // What the cache holds now: the number of compiled lists, the bytes charged for them, and
  // whether one list is among them (for tests and measurements).
  std::size_t cached_lists() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return entries_.size();
  }
  std::size_t cached_bytes() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return cached_bytes_;
  }
  bool is_cached(std::string_view list, bool drop_unterminated_last,
                 const MatchSettings& settings = MatchSettings()) const;

 private:
  // Views the list and exception texts of its entry, which stay in place as long as the entry
  // does.
  struct Key {
    std::string_view list;
    bool drop_unterminated_last;
    MatchMode mode;
    std::string_view exceptions;
    bool operator==(const Key& other) const {
      return drop_unterminated_last == other.drop_unterminated_last && mode == other.mode &&
             list == other.list && exceptions == other.exceptions;
    }
  };
  struct Compiled {
    explicit Compiled(const Key& key);
    Key key() const { return Key{list, drop_unterminated_last, mode, exceptions}; }
    GbkText list;
    bool drop_unterminated_last;
    MatchMode mode;
    GbkText exceptions;
    std::variant<KeywordAutomaton, PhraseAutomaton> automaton;
    std::size_t charge;  // the bytes this entry counts against the budget
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  using Entries = std::list<Compiled, TextAllocator<Compiled>>;  // most recently used first
  using Index = std::unordered_map<Key, Entries::iterator, KeyHash, std::equal_to<Key>,
                                   TextAllocator<std::pair<const Key, Entries::iterator>>>;

  const Compiled& compiled(const Key& key);

  mutable std::mutex mutex_;  // held by every public member
  std::size_t memory_budget_;
  std::size_t cached_bytes_ = 0;
  Entries entries_;
  Index index_;
  PhraseAutomaton::Scratch scratch_;  // reused by every walk (see PhraseAutomaton::Scratch)
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_KEYWORD_MATCHER_H_
