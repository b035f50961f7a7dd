// The pinyin match mode's rule on substituted characters, for the phrase automaton's walk
// (pinyin_match_rule.h states the rule; its plain form there is what the tests compare with).
//
// A substituted character is a character of a match that has a reading and is none of the
// phrase's own characters (folded): it stands for a phrase character by sound. A match that holds
// one counts only when it skips no filler and no repeat, and no common word (common_words.h) that
// is neither a keyword nor an exception of the group stands at its edges: its first character
// with the one before it, its last with the one after it, or, for a match of two characters, the
// match itself ("年终奖" holds no 中奖, "中将" none, "开放" no 开房). An exception shields only
// through a match without substituted characters.
#ifndef QUNGUAN_FILTER_SOUND_VETO_H_
#define QUNGUAN_FILTER_SOUND_VETO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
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

 private:
  std::vector<std::uint32_t> pairs_;
};

// A pinyin match of a phrase: its bytes [begin, end) in `content`, where the character before
// it begins (npos at the content's start), and whether it skipped fillers or repeats.
struct SoundMatch {
  std::string_view content;
  std::size_t before;
  std::size_t begin;
  std::size_t end;
  bool gapped;
};

// True when the match counts: the phrase, with own characters `own` (folded, sorted), is a
// keyword (`exception` false) or an exception.
bool sound_match_counts(const SoundMatch& match, std::basic_string_view<std::uint16_t> own,
                        bool exception, const ListedPairs& listed);

// True when folded characters `first` and `second` are a common word that vetoes a match using
// a substituted character.
bool vetoing_word(std::uint16_t first, std::uint16_t second, const ListedPairs& listed);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_SOUND_VETO_H_
