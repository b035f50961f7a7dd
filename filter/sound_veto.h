// The pinyin match mode's rule on substituted characters, for the phrase automaton's walk
// (pinyin_match_rule.h states the rule; its plain form there is what the tests compare with).
//
// A substituted character is a character of a match that has a reading and is none of the
// phrase's own characters (folded): it stands for a phrase character by sound. A match that holds
// one counts only when each of them stands in by its first reading (one of the phrase's
// readings: "伺服" holds no 私服, though 伺 is also read sì), it skips no filler and no repeat, and
// no common word (common_words.h) that
// is neither a keyword nor an exception of the group stands at its edges: its first character
// with the one before it, its last with the one after it, or, for a match of two characters, the
// match itself ("年终奖" holds no 中奖, "中将" none, "开放" no 开房). An exception shields only
// through a match without substituted characters.
#ifndef QUNGUAN_FILTER_SOUND_VETO_H_
#define QUNGUAN_FILTER_SOUND_VETO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace qunguan {

// The folded character pairs of the group's two-character keywords and exceptions, sorted: the
// words that never veto a match.
class ListedPairs {
 public:
  // Adds `phrase` (GBK) when it is two characters long; call finish() after the last.
  void add(std::string_view phrase);
  void finish();
  bool holds(std::uint16_t first, std::uint16_t second) const;
  std::size_t memory_bytes() const { return pairs_.capacity() * sizeof(std::uint32_t); }

 private:
  std::vector<std::uint32_t> pairs_;
};

// What a character of a match of a phrase is: one of the phrase's own characters or one without
// a reading, a substituted one whose first reading is one of the phrase's, or a substituted one
// that stands in only by a later reading.
enum class Substitution : std::uint8_t { kNone, kByFirstReading, kByLaterReading };

// A phrase's own characters (folded, sorted) and the readings they have (codes, sorted).
struct PhraseSounds {
  std::basic_string_view<std::uint16_t> own;
  std::basic_string_view<std::uint16_t> readings;
};

// What the character of folded form `folded` is in a match of a phrase with `sounds`.
Substitution substitution_of(std::uint16_t folded, const PhraseSounds& sounds);

// The readings (codes, sorted, each once) of the characters `own` (folded).
std::vector<std::uint16_t> readings_of(std::basic_string_view<std::uint16_t> own);

// A pinyin match of a phrase: whether it holds a substituted character, one that stands in only
// by a later reading, and skipped fillers or repeats, its number of characters, its first and
// last characters (folded) and those right before and after it (0 for none).
struct SoundMatch {
  bool substituted;
  bool by_later_reading;
  bool gapped;
  std::size_t characters;
  std::uint16_t before, first, last, after;
};

// True when the match counts: the phrase is a keyword (`exception` false) or an exception.
bool sound_match_counts(const SoundMatch& match, bool exception, const ListedPairs& listed);

// For a walk over a message: the substituted characters the characters (units) [first, last] of
// a phrase's match hold, for the matches of each phrase in the order of their last
// units; each unit is looked at once per phrase, so that long matches met at every unit (a long
// exception over a run of its characters) cost no more than the walk.
class SubstituteScan {
 public:
  // Forgets what the last walk found; `phrases` is how many phrases the walk may ask about.
  void start_walk(std::size_t phrases);
  // REQUIRES: `last` is not below the `last` of any earlier call of this walk; `unit_begin[u]`
  // is the byte where unit u of `content` begins, for u up to `last`.
  // The match's `substituted` and `by_later_reading`.
  std::pair<bool, bool> substitutes(std::size_t phrase, const PhraseSounds& sounds,
                                    std::string_view content, const std::uint32_t* unit_begin,
                                    std::uint32_t first, std::uint32_t last);

 private:
  static constexpr std::uint32_t kNoUnit = UINT32_MAX;
  struct Entry {
    std::uint32_t walk = 0;
    std::uint32_t from = 0;  // the units [from, to) are looked at
    std::uint32_t to = 0;
    std::uint32_t latest = kNoUnit;        // the last of them that is a substitute
    std::uint32_t latest_later = kNoUnit;  // the last that stands in only by a later reading
  };
  // Looks at unit `unit`, taking it as the latest of its kind when `latest` says none is yet.
  void look_at(Entry& e, const PhraseSounds& sounds, std::string_view content,
               const std::uint32_t* unit_begin, std::uint32_t unit) const;
  std::vector<Entry> entries_;
  std::uint32_t walk_ = 0;
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_SOUND_VETO_H_
