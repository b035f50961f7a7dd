// How a keyword's match came about, told after the match from the message's text of it and the
// keyword: the matchers decide whether a keyword matches, and this only compares the two texts,
// so the hot path pays nothing for it. The record names the way beside the keyword, the trial
// command (测试#) names it in its reply, and 同音处理=记录 sets the ways that need a homophone
// or a spelled syllable apart.
#ifndef QUNGUAN_FILTER_MATCH_EXPLANATION_H_
#define QUNGUAN_FILTER_MATCH_EXPLANATION_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "filter/match_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// The ways a match may come about, from the plainest to the farthest from the keyword. A match
// that needs several is named by the farthest.
enum class MatchWay : unsigned char {
  kAsWritten,  // the message holds the keyword's bytes
  kLoose,      // the same folded characters (case, full width, traditional forms), or fillers
               // and repeats left out between them
  kBySound,    // a character of the message stands for another of the same reading
  kSpelled,    // ASCII letters spell a reading of a keyword's character
};

// The word that names a way in the record and in replies: "原文", "宽松", "谐音", "拼音".
std::string_view match_way_word(MatchWay way);

// The way a word names; nothing for any other text.
std::optional<MatchWay> match_way_from_word(std::string_view word);

// True for the ways that need a character standing for another of the same reading, or a
// spelled syllable.
inline bool needs_homophone(MatchWay way) {
  return way == MatchWay::kBySound || way == MatchWay::kSpelled;
}

// The way `matched` (the message's text of a match of `keyword` in `mode`) matches `keyword`:
// the message's units are laid against the keyword's characters, each unit the same character
// (as written or folded), a character of a shared reading (pinyin mode), a run of letters that
// spells one of the character's readings (pinyin mode), or left out (a filler or a repeat); of
// the ways to lay them, the one whose farthest step is plainest is taken. A text that cannot be
// laid so (a text the matcher never gives) is named by what it holds: letters as spelled, else a
// character the keyword lacks as by sound, else loose.
//   classify_match(kPinyin, "代练", "代练") == kAsWritten;
//   classify_match(kLoose, "代练", "代 . 練") == kLoose;
//   classify_match(kPinyin, "代练", "带练") == kBySound;
//   classify_match(kPinyin, "代练", "dai练") == kSpelled.
MatchWay classify_match(MatchMode mode, std::string_view keyword, std::string_view matched);

// A keyword found in a message, with where and how.
struct KeywordHit {
  GbkText keyword;    // as listed
  std::size_t begin;  // the message's bytes [begin, end) of the match
  std::size_t end;
  MatchWay way;
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_MATCH_EXPLANATION_H_
