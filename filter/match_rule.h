// The keyword rule of both match modes, written as plainly as possible: per keyword, per start
// position. The tests compare the fast matcher (PhraseAutomaton, KeywordMatchers) with it.
//
// A phrase (a keyword or an exception) matches from a character start of the message:
// - exact mode: the message's bytes there begin with the phrase's bytes; the match is those bytes.
// - loose mode: compare folded characters (text/gbk_fold.h). The phrase's first character
//   stands at the start. Each next phrase character is taken at its first appearance after the
//   one before, and only these may stand between the two: fillers that are not characters of the
//   phrase, and repeats of the phrase character just taken; at most kMaxGap of them in a row.
//   A phrase whose first (last) folded character is an ASCII letter or digit does not match where
//   an ASCII letter or digit (folded) stands right before (after) the match. The match ends with
//   the character that matches the phrase's last character.
// An exception's match shields every keyword match that lies wholly inside it (its first byte
// not before the exception's, its end not after the exception's) where, in the loose mode, no
// filler other than the exception's own characters stands from the keyword's end to the
// exception's end: "大麻烦" shields "大麻" in "大 麻烦" but not in "大麻，烦" or "大 麻 烦", where
// the sender has set the keyword apart from the exception's rest. The result is the first listed
// keyword with a match that no exception match shields. Lists are read with list_items; empty
// items are skipped. The pinyin mode's rule is in pinyin_match_rule.h.
#ifndef QUNGUAN_FILTER_MATCH_RULE_H_
#define QUNGUAN_FILTER_MATCH_RULE_H_

#include <cstddef>
#include <string_view>

#include "filter/match_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// The most fillers and repeats that may stand in a row inside a loose match.
inline constexpr int kMaxGap = 3;

// The end (one past the last byte) of the match of `phrase` from byte `start` of `content`
// (pinyin mode: the first of its ends), or std::string_view::npos for none. REQUIRES: `start` is a
// character start of `content`.
//   phrase_match_end(kLoose, "代练", "找代 、代练", 2) == 11 (the blank, the "、" and the repeated
//   "代" stand between); phrase_match_end(kExact, "代练", "代 练", 0) == npos.
std::size_t phrase_match_end(MatchMode mode, std::string_view phrase, std::string_view content,
                             std::size_t start);

// The rule's result: the first listed keyword of `list` with a match in `content` that no match
// of an item of `exceptions` shields, as listed; the empty text when none.
//   first_keyword_by_rule('大麻，', '大麻烦，', '真是大麻烦', exact, false, false) == "".
GbkText first_keyword_by_rule(std::string_view list, std::string_view exceptions,
                              std::string_view content, MatchMode mode, bool drop_unterminated_last,
                              bool drop_unterminated_last_exception);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_MATCH_RULE_H_
