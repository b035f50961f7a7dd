// The compiled matcher with match settings against the plain rule (match_rule.h) on random
// lists, exceptions, modes and contents made of pieces that make the hard cases common: fillers
// of each kind, repeats, traditional and full-width forms, styled digits, letters at word
// edges, characters that stand across others' boundaries ('＜' = A3 BC inside '常见'), lone
// lead and trail bytes, and keywords that are fillers themselves. Now and then a long run of one
// short pattern with long phrases made of it, where hundreds of matches are under way at once
// and the matcher steps its thread sets from its cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/keyword_matcher.h"
#include "filter/match_rule.h"
#include "tests/random_gbk_text.h"

namespace qunguan {
namespace {

const std::vector<std::string> kPieces = {
    "代", "练", "練", "代", "练", "加",   "q",    "Q",    "Ｑ",   "a",    "s",        "ａ", "1",
    "①",  "⑴",  "１", " ",  ".",  "、",   "★",    "　",   "，",   "，",   "【",       "】", "大",
    "麻", "烦", "常", "见", "＜", "\xA3", "\xBC", "\x81", "\x80", "\xFF", "\x81\x61",
};

class CaseMaker : public random_gbk_text::RandomGbkText {
 public:
  explicit CaseMaker(std::uint64_t seed) : RandomGbkText(seed, kPieces) {}

  std::string content() { return pieces(chance(1) ? 60 + below(120) : below(20)); }

  // A run: a pattern of one to three pieces repeated, with a stray piece now and then.
  std::string run_pattern() { return pieces(1 + below(3)); }
  std::string run_list(const std::string& pattern, int most_items) {
    return RandomGbkText::run_list(pattern, most_items, 10, 40);
  }

  // Pieces, or a stretch of the content (often across a character boundary there).
  std::string phrase(const std::string& content) {
    if (chance(35) && !content.empty()) return stretch(content, 7);
    return pieces(1 + below(4));
  }

  std::string list(const std::string& content, int most_items) {
    return RandomGbkText::list(below(most_items + 1), 20, [&] { return phrase(content); });
  }
};

TEST(MatchRuleDifferential, CompiledMatcherAgreesWithTheRule) {
  constexpr int kCases = QUNGUAN_DIFFERENTIAL_CASES;
  constexpr std::uint64_t kSeed = 20261213;
  CaseMaker make(kSeed);
  KeywordMatchers matchers(64 * 1024);
  int found = 0;
  int shielded = 0;    // cases whose result the exceptions changed
  int loose_only = 0;  // loose cases with a result the exact rule does not give
  for (int i = 0; i < kCases; ++i) {
    const bool runs = make.chance(1);
    const std::string pattern = make.run_pattern();
    const std::string content = runs ? make.run(pattern, 60 + make.below(200)) : make.content();
    const std::string list = runs ? make.run_list(pattern, 3) : make.list(content, 6);
    const std::string exceptions = !make.chance(50) ? std::string()
                                   : runs           ? make.run_list(pattern, 2)
                                                    : make.list(content, 3);
    const MatchMode mode = make.chance(70) ? MatchMode::kLoose : MatchMode::kExact;
    const bool drop = make.chance(30);
    const MatchSettings settings{mode, make_text(exceptions)};

    const GbkText expected = first_keyword_by_rule(list, exceptions, content, mode, drop, false);
    const GbkText actual = matchers.first_keyword(list, content, drop, settings);
    ASSERT_EQ(actual, expected) << "case " << i << " (seed " << kSeed << "), loose "
                                << (mode == MatchMode::kLoose) << ", drop " << drop
                                << "\nlist: " << testing::PrintToString(list)
                                << "\nexceptions: " << testing::PrintToString(exceptions)
                                << "\ncontent: " << testing::PrintToString(content);
    if (mode == MatchMode::kExact && exceptions.empty()) {
      ASSERT_EQ(expected, first_keyword_by_scan(list, content, drop)) << "case " << i;
    }
    if (!expected.empty()) ++found;
    if (!exceptions.empty() &&
        expected != first_keyword_by_rule(list, "", content, mode, drop, false)) {
      ++shielded;
    }
    if (mode == MatchMode::kLoose && !expected.empty() &&
        first_keyword_by_rule(list, exceptions, content, MatchMode::kExact, drop, false).empty()) {
      ++loose_only;
    }
  }
  // The cases must cover both outcomes, the exceptions and the loose rule in earnest.
  EXPECT_GT(found, kCases / 5);
  EXPECT_LT(found, kCases * 4 / 5);
  EXPECT_GT(shielded, kCases / 200);
  EXPECT_GT(loose_only, kCases / 100);
}

}  // namespace
}  // namespace qunguan
