#include "filter/pinyin_match_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/match_rule.h"
#include "filter/match_settings.h"
#include "filter/phrase_automaton.h"
#include "filter/pinyin_units.h"
#include "store/group_settings.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

// The ends of a phrase's matches from the content's first byte, by the plain rule.
TEST(PinyinMatchRule, MatchEndsFromTheFirstCharacter) {
  const struct {
    const char* phrase;
    const char* content;
    std::vector<std::size_t> ends;
  } kCases[] = {
      {"代练", "代练", {4}},
      {"代练", "岱练", {4}},   // a homophone
      {"代练", "dai练", {5}},  // a spelled syllable
      {"代练", "代lian", {6}},
      {"代练", "DaiLian", {7}},        // any case, no filler between syllables
      {"代练", "ｄａｉ　lian", {12}},  // full width, an ideographic space between
      {"代练", "dai..lian", {9}},
      {"代练", "dai....lian", {}},   // four fillers: too many
      {"代练", "dailianx", {}},      // a letter right after: the run is not whole
      {"代练", "dailian2", {7, 8}},  // a tone digit, or the number after the word
      {"代练", "dailian123", {7}},   // digits end a letter run: a number after the word
      {"代练", "dailianQQ", {7}},    // so does a rise from lower to upper case
      {"代练", "DAILIANQQ", {}},     // upper case throughout: one run
      {"代练", "dailianqq", {}},
      {"代练", "代lian8", {6}},
      {"代练", "dai4lian4", {8, 9}},  // tone digits, each with its syllable or after it
      {"代练", "dai4lian45", {8}},
      {"代练", "dai45lian", {}},  // one tone digit, not a number, between syllables
      {"代练", "dai4练", {6}},
      {"代练", "dài liàn", {10}},  // tone marks (GBK's pinyin letters)
      {"红包", "hóngbāo", {9}},
      {"女", "nü", {3}},
      {"女", "nǚ", {3}},
      {"银行", "yinhang", {7}},  // every modern reading: hang, xing, heng
      {"银行", "银杭", {4}},
      {"银行", "yinxing", {7}},
      {"重庆", "chong庆", {7}},
      {"长城", "chang城", {7}},
      {"音乐", "音yue", {5}},
      {"还款", "huan款", {6}},
      {"调包", "tiao包", {6}},
      {"代练", "dl", {}},      // initials spell nothing
      {"代练", "d ai练", {}},  // a syllable is spelled without fillers
      {"代练", "daixlian", {}},
      {"赌", "during", {}},
      {"赌", "du", {2}},
      {"赌", "du4", {2, 3}},
      {"地弟", "的弟", {4}},  // 地 reads de and di
      {"地弟", "弟弟", {4}},
      {"的弟", "地弟", {4}},
      {"的弟弟", "的地弟", {6}},  // 地 stands for 弟 by its other reading
      {"地", "弟", {}},           // wholly other characters: another word
      {"枪支", "强制", {}},
      {"代练", "岱链", {}},
      {"代代练", "代代代练", {8}},  // a repeat
      // A match that takes a homophone skips no filler and no repeat.
      {"代代练", "带带带练", {}},
      {"代练", "岱 练", {}},
      {"代练", "代 练", {5}},
      {"代练", "dai 练", {6}},
      // A common word at a homophone match's edges, or the match itself, vetoes it; a pair
      // inside a longer match does not.
      {"中奖", "中将", {}},
      {"中奖", "终奖", {4}},
      {"加群", "家群", {4}},
      {"加微信", "加威信", {6}},
      {"加微信", "加威信息", {}},
      {"加v", "加V", {3}},  // ASCII keyword characters as in the loose mode
      {"xian", "xian", {4}},
      {"西安", "xian", {4}},  // one run, two syllables
      {"先", "xian", {4}},
      {"先", "xi an", {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pinyin_match_ends(c.phrase, c.content, 0), c.ends)
        << testing::PrintToString(std::string(c.phrase)) << " in "
        << testing::PrintToString(std::string(c.content));
  }
}

// A letter right before a spelled syllable keeps a match from beginning there.
TEST(PinyinMatchRule, NoMatchBeginsInsideALetterRun) {
  EXPECT_TRUE(pinyin_match_ends("代练", "xdai练", 1).empty());
  EXPECT_EQ(pinyin_match_ends("代练", "x dai练", 2), std::vector<std::size_t>{7});
}

TEST(PinyinMatchRule, FirstKeywordWithExceptions) {
  const struct {
    const char* list;
    const char* exceptions;
    const char* content;
    const char* result;
  } kCases[] = {
      {"代练，加微信，", "", "jia weixin", "加微信"},
      {"代练，加微信，", "", "加薇信dai练", "代练"},  // the first listed wins
      {"代练，", "带练习，", "记得带练习册", ""},     // the homophone shielded
      {"代练，", "带练习，", "dai练习", ""},          // the exception matched in the same mode
      {"代练，", "带练习，", "带练，习", "代练"},     // set apart from the exception's rest
      {"中奖，", "", "年终奖", ""},                   // 年终 at the match's edge
      {"中奖，", "", "年终中奖", "中奖"},             // the keyword written as it is
      {"中奖，中将，", "", "中将", "中奖"},           // a listed word vetoes nothing
      {"中奖，", "中将，", "他是中将", ""},
      {"加群，", "", "大家群", ""},
      {"加群，", "", "家群号", "加群"},
      // An exception shields only through a match written with its own characters.
      {"赌博，", "读博，", "来赌博", "赌博"},
      {"赌博，", "读博，", "我在读博", ""},
      {"代练，", "带练习，", "找代练嘻嘻", "代练"},
      {"代练，", "带练习，", "代练习", "代练"},
      {"ass，", "", "class", ""},
      {"ass，", "", "ASS!", "ass"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(
        first_keyword_by_rule(c.list, c.exceptions, c.content, MatchMode::kPinyin, false, false),
        c.result)
        << testing::PrintToString(std::string(c.content));
  }
}

// A phrase enters once per choice of readings, at most kMaxPinyinVariants times: past six
// characters of two readings, a character counts with its first reading only.
TEST(PinyinMatchRule, VariantsOfCharactersWithTwoReadings) {
  EXPECT_EQ(pinyin_variants("代练").size(), 1u);
  EXPECT_EQ(pinyin_variants("地").size(), 2u);
  EXPECT_EQ(pinyin_variants("地代地").size(), 4u);
  EXPECT_EQ(pinyin_variants("行").size(), 3u);     // xing, hang, heng
  EXPECT_EQ(pinyin_variants("那行").size(), 12u);  // na nai ne nei, times three
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "地";
  const std::vector<PinyinUnits> capped = pinyin_variants(eight);
  ASSERT_EQ(capped.size(), kMaxPinyinVariants);
  for (const PinyinUnits& v : capped) {
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[6], capped[0][6]);
    EXPECT_EQ(v[7], capped[0][7]);
  }
  EXPECT_NE(capped.front(), capped.back());
}

std::string repeated(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// Past the thread budget the walk follows the matches that began first and those that began
// last: a long keyword from the run's beginning, a short one after the run, both still found;
// with the budget lifted the walk agrees with the rule.
TEST(PinyinMatchRule, ThreadBudgetKeepsTheFirstAndTheLastBegun) {
  const std::string run = repeated("都", 200);
  const std::string long_keyword = repeated("都", 150);
  const std::string never = repeated("都", 150) + "X";
  const struct {
    std::string list;
    std::string exceptions;
    std::string content;
    std::string result;
  } kCases[] = {
      {long_keyword + "，", "", run, long_keyword},
      {never + "，代练，", "", run + "dai练", "代练"},
      {never + "，代练，", "", run + "代lian", "代练"},
      {never + "，都代，", "", run + "代", "都代"},
      {never + "，代练，", never + "，", run + "代练", "代练"},
  };
  for (const auto& c : kCases) {
    PhraseAutomaton::Scratch scratch;
    const PhraseAutomaton automaton(MatchMode::kPinyin, c.list, false, c.exceptions, false);
    EXPECT_EQ(std::string(automaton.first_keyword(c.content, scratch)), c.result);
    scratch.thread_budget = SIZE_MAX;
    EXPECT_EQ(std::string(automaton.first_keyword(c.content, scratch)), c.result);
    EXPECT_EQ(
        first_keyword_by_rule(c.list, c.exceptions, c.content, MatchMode::kPinyin, false, false),
        c.result);
  }
}

// 匹配方式=拼音 in a group or as [群管]'s default; the operator tool's check takes it; the
// settings that follow the loose mode's folding follow it in the pinyin mode too.
TEST(PinyinMatchRule, ModeReadFromTheSettings) {
  MemoryStore store;
  store.set(kAdminSection, "匹配方式", "拼音");
  store.set("1", "匹配方式", "宽松");
  EXPECT_EQ(read_match_settings(GroupSettings(store, "1")).mode, MatchMode::kLoose);
  EXPECT_EQ(read_match_settings(GroupSettings(store, "2")).mode, MatchMode::kPinyin);
  EXPECT_EQ(match_mode_problem("拼音"), "");
  EXPECT_NE(match_mode_problem("拼 音"), "");
  EXPECT_TRUE(matches_loosely("拼音"));
  EXPECT_TRUE(matches_loosely("宽松"));
  EXPECT_FALSE(matches_loosely("精确"));
}

}  // namespace
}  // namespace qunguan
