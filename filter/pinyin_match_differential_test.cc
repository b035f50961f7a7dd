// The compiled matcher in the pinyin mode against its plain rule (pinyin_match_rule.h) on random
// lists, exceptions and contents made of pieces that make the hard cases common: homophones
// (代 岱 带, 微 薇), a character of two readings (地: de, di) beside characters of one of them
// (的, 弟), syllables spelled in letters of any case and full width, letters that spell only part
// of a syllable or run on past one, fillers, repeats and traditional forms. Now and then a long
// run of one short pattern with long phrases made of it, so that the matcher steps its thread
// sets from its cache while spellings are under way. And long lists whose phrases share their
// first reading, for trie nodes of many edges. Characters of three and four readings (行 xing
// hang heng, 那 na nai ne nei) and their repeats; and spellings with tone marks and tone digits,
// numbers and upper-case letters after them, which end a letter run, and letters that go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/match_rule.h"
#include "filter/phrase_automaton.h"
#include "tests/random_gbk_text.h"

namespace qunguan {
namespace {

// Pieces of every kind.
const std::vector<std::string> kPieces = {
    "代",
    "岱",
    "带",
    "练",
    "練",
    "加",
    "微",
    "薇",
    "信",
    "地",
    "的",
    "弟",
    "赌",
    "dai",
    "lian",
    "Dai",
    "LIAN",
    "ｄａｉ",
    "jia",
    "wei",
    "xin",
    "de",
    "di",
    "du",
    "d",
    "a",
    "i",
    "l",
    "n",
    "x",
    "ring",
    "s",
    "1",
    " ",
    ".",
    "、",
    "★",
    "，",
    "，",
    // homophones and spellings more often than the rest
    "岱",
    "带",
    "薇",
    "dai",
    "lian",
    "wei",
    "xin",
};
// Keywords and exceptions whose homophones and spellings the pieces hold.
const std::vector<std::string> kWords = {"代练", "加微信", "微信", "赌", "的弟", "带练", "练地"};
// Few pieces, two readings: a repeat of one reading that holds the other, which the phrases
// going on with the other would have taken (地 repeats 的 and stands for 弟 at once).
const std::vector<std::string> kTwoReadingPieces = {"的", "地", "弟", "x", " ", "，"};
const std::vector<std::string> kTwoReadingWords = {"的弟", "地弟", "弟的", "的的弟"};
// Characters of two readings that share one (柏 bai bo, 薄 bao bo, 卜 bo bu): repeats of bo
// with different second readings in a row.
const std::vector<std::string> kSharedReadingPieces = {"波", "柏", "薄", "卜", "白",
                                                       "不", "包", " ",  "，"};
const std::vector<std::string> kSharedReadingWords = {"波白", "波不", "波包", "柏不", "波柏不"};
// Many phrases beginning with one reading (dai) and going on with many others, in long lists:
// trie nodes with dozens of edges, which the matcher finds by another way than the few-edge ones.
const std::vector<std::string> kWideNodePieces = {
    "代", "代", "代", "代", "岱",   "带",   "dai", "DAI", "练", "加", "微", "信",
    "赌", "的", "包", "红", "开",   "户",   "兼",  "职",  "返", "利", "高", "薪",
    "成", "人", "下", "注", "lian", "hong", "xin", "地",  "弟", " ",  "，"};
const std::vector<std::string> kWideNodeWords = {"代练", "代加", "代微", "代赌", "代包",
                                                 "代红", "代开", "代兼", "代返", "代高",
                                                 "代成", "代下", "代地", "带的", "代弟"};

// Homophones beside characters with which they form common words (大家, 练习, 消息, 年终, 中将,
// 威信) and the keywords they sound like, some of those words listed themselves: the rule on
// substituted characters, its vetoes at a match's edges and inside a match of two characters,
// and the pairs inside a longer match that do not veto.
const std::vector<std::string> kCommonWordPieces = {
    "大", "家", "加", "群", "增", "代", "带", "练", "习", "传", "消", "销", "息", "威", "微", "信",
    "中", "终", "将", "奖", "年", "jia", "dai", " ", "，",
    // the homophones more often than the rest
    "家", "带", "消", "终", "威", "家", "带", "dai", "jia"};
const std::vector<std::string> kCommonWordWords = {"加群", "代练", "带练习", "传销", "加微信",
                                                   "中奖", "大家", "消息",   "中将"};
// Characters of three and four readings, homophones of each reading, repeats of several
// readings in a row (那 and 哪 share their four; 纳 only one of them).
const std::vector<std::string> kManyReadingPieces = {
    "银", "行",  "杭",    "形",   "衡",  "那", "哪",  "纳",   "内",   "呢",
    "乃", "重",  "虫",    "众",   "长",  "常", "yin", "hang", "xing", "HENG",
    "na", "nei", "chong", "háng", "nèi", "x",  " ",   "，"};
const std::vector<std::string> kManyReadingWords = {"银行", "行长", "那行", "哪那行",
                                                    "银杭", "重行", "行那"};
// Spellings as they are written: tone marks, tone digits, numbers and case changes after them.
const std::vector<std::string> kSpellingPieces = {
    "代", "岱", "练", "红", "包", "赌", "dai", "dài", "lian", "liàn", "Lian", "LIAN", "hong",
    "hóng", "bao", "bāo", "du", "4", "1", "8", "123", "QQ", "Q", "x", "ring", "nü", " ", "，",
    // the characters and spellings of the words more often than the rest
    "代", "练", "包", "红", "代", "练", "dai", "lian", "bao", " ", " ", "，"};
const std::vector<std::string> kSpellingWords = {"代练", "红包", "赌", "女", "代练包"};

class CaseMaker : public random_gbk_text::RandomGbkText {
 public:
  CaseMaker(std::uint64_t seed, const std::vector<std::string>& pieces,
            const std::vector<std::string>& words)
      : RandomGbkText(seed, pieces), words_(words) {}

  std::string content() { return pieces(chance(1) ? 40 + below(80) : below(12)); }

  std::string run_list(const std::string& pattern, int most_items) {
    return RandomGbkText::run_list(pattern, most_items, 5, 20);
  }

  // Pieces, or a stretch of the content.
  std::string phrase(const std::string& content) {
    if (chance(55) && !content.empty()) return stretch(content, 7);
    // A word whose homophones and spellings the pieces hold.
    if (chance(20)) return words_[below(static_cast<int>(words_.size()))];
    return pieces(1 + below(3));
  }

  std::string list(const std::string& content, int most_items) {
    return RandomGbkText::list(below(most_items + 1), 20, [&] { return phrase(content); });
  }

 private:
  const std::vector<std::string>& words_;
};

struct PieceSet {
  const char* name;
  const std::vector<std::string>* pieces;
  const std::vector<std::string>* words;
  int cases;
  int most_items;  // in a list
};

class PinyinMatchDifferential : public testing::TestWithParam<PieceSet> {};

TEST_P(PinyinMatchDifferential, CompiledMatcherAgreesWithTheRule) {
  const int kCases = GetParam().cases;
  constexpr std::uint64_t kSeed = 20261213;
  CaseMaker make(kSeed, *GetParam().pieces, *GetParam().words);
  // The rule has no thread budget: the walk follows every thread here (the budget's own
  // behaviour is tested in pinyin_match_rule_test).
  PhraseAutomaton::Scratch scratch;
  scratch.thread_budget = SIZE_MAX;
  int found = 0;
  int shielded = 0;     // cases whose result the exceptions changed
  int pinyin_only = 0;  // cases with a result the loose rule does not give
  for (int i = 0; i < kCases; ++i) {
    const bool runs = make.chance(1);
    const std::string pattern = make.pieces(1 + make.below(3));
    const std::string content = runs ? make.run(pattern, 30 + make.below(100)) : make.content();
    const std::string list =
        runs ? make.run_list(pattern, 3) : make.list(content, GetParam().most_items);
    const std::string exceptions = !make.chance(50) ? std::string()
                                   : runs           ? make.run_list(pattern, 2)
                                                    : make.list(content, 3);
    const bool drop = make.chance(30);
    const PhraseAutomaton automaton(MatchMode::kPinyin, list, drop, exceptions, false);

    const GbkText expected =
        first_keyword_by_rule(list, exceptions, content, MatchMode::kPinyin, drop, false);
    const GbkText actual = make_text(automaton.first_keyword(content, scratch));
    ASSERT_EQ(actual, expected) << "case " << i << " (seed " << kSeed << "), drop " << drop
                                << "\nlist: " << testing::PrintToString(list)
                                << "\nexceptions: " << testing::PrintToString(exceptions)
                                << "\ncontent: " << testing::PrintToString(content);
    if (!expected.empty()) ++found;
    if (!exceptions.empty() &&
        expected != first_keyword_by_rule(list, "", content, MatchMode::kPinyin, drop, false)) {
      ++shielded;
    }
    if (!expected.empty() && expected != first_keyword_by_rule(list, exceptions, content,
                                                               MatchMode::kLoose, drop, false)) {
      ++pinyin_only;
    }
  }
  // The cases must cover both outcomes, the exceptions and the pinyin rule in earnest. (Under
  // the sanitizers a set runs a tenth of its cases: many_readings meets 1 in 200 exactly there.)
  EXPECT_GT(found, kCases / 5);
  EXPECT_LT(found, kCases * 4 / 5);
  EXPECT_GE(shielded, kCases / 200);
  EXPECT_GT(pinyin_only, kCases / 100);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PinyinMatchDifferential,
    testing::Values(PieceSet{"every_kind", &kPieces, &kWords, QUNGUAN_DIFFERENTIAL_CASES, 6},
                    PieceSet{"two_readings", &kTwoReadingPieces, &kTwoReadingWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 5, 6},
                    PieceSet{"shared_readings", &kSharedReadingPieces, &kSharedReadingWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 5, 6},
                    PieceSet{"wide_nodes", &kWideNodePieces, &kWideNodeWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 10, 60},
                    PieceSet{"common_words", &kCommonWordPieces, &kCommonWordWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 5, 6},
                    PieceSet{"many_readings", &kManyReadingPieces, &kManyReadingWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 5, 6},
                    PieceSet{"spellings", &kSpellingPieces, &kSpellingWords,
                             QUNGUAN_DIFFERENTIAL_CASES / 5, 6}),
    [](const testing::TestParamInfo<PieceSet>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qunguan
