// The keyword rule of the pinyin match mode, written as plainly as possible: per keyword, per
// reading variant, per start position, trying every way. The tests compare the phrase
// automaton's pinyin walk with it.
//
// The message is read as units: its characters (folded, with their codes: pinyin_units.h; GBK's
// pinyin letters "ā" to "ü" as their ASCII letters, so tone marks are passed over), and spelled
// syllables. A letter run is a stretch of ASCII letters (folded, so any case) that no rise from a
// lower-case to an upper-case letter cuts: "dailianQQ" holds the runs "dailian" and "QQ"; a digit
// ends a run. A spelled syllable is a stretch inside one letter run that spells a syllable of the
// reading table, with or without the tone digit (1 to 5) right after its last letter
// ("dai4lian4"). Two units belong to one word where both are digits or both are letters of one
// run. A phrase variant (its units) matches from a character start of the message when its units
// can be taken one after the other:
// - a unit is taken by the next character when the character's codes hold it, or by a spelled
//   syllable that begins at the next character and spells it;
// - as in the loose mode, a taken character is taken at its first appearance: while the next
//   character holds neither the unit wanted nor what follows from a spelling, it may only be a
//   filler that is not one of the phrase's characters or a repeat (its codes hold the unit taken
//   before), at most kMaxGap in a row; a character that holds the unit wanted is always taken.
//   The repeats in a row with further readings (beside the unit taken before) all have the same
//   further readings: after 柏 (bai, bo) repeats 波 (bo), 卜 (bo, bu) does not.
// - a match neither begins nor ends inside a word: not between two units of one word. Letters
//   are no fillers, so inside a match every letter of a letter run belongs to it: a run counts
//   whole or not at all ("during" holds no 赌), and initials alone spell nothing. A number or an
//   upper-case word right after a spelled word does not stop it ("dailian123", "dailianQQ").
// A phrase matches when one of its variants does; its matches are every end a variant reaches
// where the message's text from the start to that end holds one of the phrase's own characters
// (folded) or an ASCII letter (pinyin_units.h): homophones stand in for some of a phrase's
// characters, never for all of them.
// A substituted character is a character of a match that has a reading and is none of the
// phrase's own characters: it stands for one of them by sound. A way that takes one counts only
// when the first reading of each substituted character (its commonest, kMandarin's first) is a
// reading of one of the phrase's characters ("伺服" holds no 私服, though 伺 is also read sì), and
// it skips no filler and no repeat, and when no common two-character word
// (pinyin/common_words.h) that is neither a keyword nor an exception of the group stands at its
// edges: its first character with the one before it, its last with the one after it, or, for a
// way of two characters, the way itself ("年终奖" holds no 中奖, "中将" none, "开放" no 开房,
// while "加威信" holds 加微信: 威信 lies inside it).
// Exceptions shield as in the loose mode (match_rule.h), through any of their matches that holds
// no substituted character: an exception written with other characters shields nothing ("读博"
// does not shield "来赌博", "带练习" not "找代练嘻嘻").
#ifndef QUNGUAN_FILTER_PINYIN_MATCH_RULE_H_
#define QUNGUAN_FILTER_PINYIN_MATCH_RULE_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// The ends (one past the last byte, ascending, each once) of the pinyin matches of `phrase`
// from byte `start` of `content`. REQUIRES: `start` is a character start of `content`.
//   pinyin_match_ends("代练", "dai练", 0) == {5}; pinyin_match_ends("赌", "during", 0) == {};
//   pinyin_match_ends("代练", "dai4lian4", 0) == {8, 9}.
std::vector<std::size_t> pinyin_match_ends(std::string_view phrase, std::string_view content,
                                           std::size_t start);

// As first_keyword_by_rule (match_rule.h) in the pinyin mode.
GbkText first_keyword_by_pinyin_rule(std::string_view list, std::string_view exceptions,
                                     std::string_view content, bool drop_unterminated_last,
                                     bool drop_unterminated_last_exception);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_PINYIN_MATCH_RULE_H_
