#include "filter/keyword_matcher.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

struct Case {
  std::string list;
  std::string content;
  bool drop_unterminated_last;
  std::string expected;
};

// Each case holds for the plain scan and for the compiled matcher alike.
const Case kCases[] = {
    {"甲，乙，", "只有乙", false, "乙"},
    {"广告，", "买广告", false, "广告"},
    {"广告，", "", false, ""},
    {"", "广告", false, ""},
    // The first in list order wins, wherever it stands in the content.
    {"乙，甲，", "甲甲乙", false, "乙"},
    {"c，b，a，", "abc", false, "c"},
    // Keywords that end inside one another: every one ending at a byte is seen.
    {"bcd，cd，d，", "xcd", false, "cd"},
    {"d，cd，bcd，", "bcd", false, "d"},
    {"abcd，bc，", "abcx", false, "bc"},
    {"abcx，bcd，c，", "abcd", false, "bcd"},
    // Equal keywords: the first place counts.
    {"b，a，b，", "ab", false, "b"},
    // Empty items are skipped, wherever they stand.
    {"，，a，，", "a", false, "a"},
    {"，", "，", false, ""},
    // The unterminated last item counts unless it may have been cut.
    {"a，bc", "bc", false, "bc"},
    {"a，bc", "bc", true, ""},
    {"bc", "bc", true, ""},
    {"a，bc", "abc", true, "a"},
    // Exact bytes: ASCII letters of another case differ.
    {"AB，", "ab", false, ""},
    // '＜' (A3 BC) lies across '常' (B3 A3) and '见' (BC FB): not at a character start.
    {"＜，", "常见", false, ""},
    {"＜，", "常见＜", false, "＜"},
    {"＜，见，", "常见", false, "见"},
    {"＜，见，", "常见＜", false, "＜"},
    // A trail byte in the ASCII range ('乤' is 81 61) is no 'a'; an 'a' after it is.
    {"a，", "\x81\x61", false, ""},
    {"a，", "\x81\x61\x61", false, "a"},
    // One keyword's occurrence inside a character does not count, its next one does.
    {"aZ，", "\x81\x61Z", false, ""},
    {"aZ，", "\x81\x61ZaZ", false, "aZ"},
    // A lone lead byte at the end of the content is a character start, not one after a lead
    // byte. (A keyword ending in a lead byte can only be the unterminated last item: the lead
    // byte would take the first byte of a "，" after it as its trail byte.)
    {"\x81", "a\x81", false, "\x81"},
    {"\x81", "\x82\x81", false, ""},
    {"\x81", "\x82\x81\x81", false, "\x81"},
};

TEST(KeywordMatcher, Table) {
  KeywordMatchers matchers;
  for (const Case& c : kCases) {
    const std::string where = "list '" + c.list + "' content '" + c.content + "' drop " +
                              std::to_string(c.drop_unterminated_last);
    EXPECT_EQ(first_keyword_by_scan(c.list, c.content, c.drop_unterminated_last), c.expected)
        << where;
    EXPECT_EQ(matchers.first_keyword(c.list, c.content, c.drop_unterminated_last), c.expected)
        << where;
    // Again, from the cache.
    EXPECT_EQ(matchers.first_keyword(c.list, c.content, c.drop_unterminated_last), c.expected)
        << where;
  }
}

TEST(KeywordMatcher, StateWithManyWaysOn) {
  // '\xB3' followed by every trail byte from 0x41 to 0x60 except 0x48: a state with 31 edges.
  std::string list;
  for (char trail = 0x41; trail <= 0x60; ++trail) {
    if (trail != 0x48) list += std::string("\xB3") + trail + "，";
  }
  KeywordMatchers matchers;
  for (char trail = 0x40; trail <= 0x61; ++trail) {
    const std::string content = std::string("x\xB3") + trail;
    const bool listed = trail >= 0x41 && trail <= 0x60 && trail != 0x48;
    EXPECT_EQ(matchers.first_keyword(list, content, false), listed ? content.substr(1) : "")
        << int{trail};
  }
}

TEST(KeywordMatcher, LongKeywordsAndLongContent) {
  // Keywords longer than any window a matcher might keep of the content behind it.
  const std::string long_word(300, 'q');
  const std::string list = "x，" + long_word + "，" + long_word + "z，";
  const std::string filler = std::string(5000, 'q');
  KeywordMatchers matchers;
  EXPECT_EQ(matchers.first_keyword(list, filler, false), long_word);
  EXPECT_EQ(matchers.first_keyword(list, filler + "x", false), "x");
  // After a lead byte the first 'q' is its trail byte ('\x81q' is one character): a run of
  // 301 'q's must begin at the second one.
  const std::string longer = "q" + long_word + "，";
  EXPECT_EQ(matchers.first_keyword(longer, "\x81" + long_word + "q", false), "");
  EXPECT_EQ(matchers.first_keyword(longer, "\x81" + long_word + "qq", false), "q" + long_word);
}

// A list of `n` keywords ('词<seed>_<i>号'), none inside another, none in another seed's list.
std::string numbered_list(int seed, int n) {
  std::string list;
  for (int i = 0; i < n; ++i)
    list += "词" + std::to_string(seed) + "_" + std::to_string(i) + "号，";
  return list;
}

TEST(KeywordMatcher, CompiledSizeStaysWithinItsBound) {
  const std::string longest(10239, 'k');  // one keyword of the store's longest value
  const std::string lists[] = {longest, numbered_list(1, 700), "a，", ""};
  for (const std::string& list : lists) {
    EXPECT_LE(KeywordAutomaton(list, false).memory_bytes(), 33 * list.size() + 1229)
        << list.size() << " bytes";
  }
}

// The phrase automaton in both modes, with phrases on the shared trie and on chains of their own
// (the "_" of the numbered lists is a filler in the loose mode), keywords and exceptions: every
// first character here begins with one of two bytes, so one or two pages of the root's table.
TEST(KeywordMatcher, PhraseAutomatonSizeStaysWithinItsBound) {
  const std::string longest(10239, 'k');
  const std::string lists[] = {longest, numbered_list(1, 700), "a，", ""};
  for (const MatchMode mode : {MatchMode::kExact, MatchMode::kLoose}) {
    for (const std::string& list : lists) {
      for (const std::string& exceptions : {std::string(), numbered_list(2, 300)}) {
        const PhraseAutomaton automaton(mode, list, false, exceptions, false);
        EXPECT_LE(automaton.memory_bytes(), 40 * (list.size() + exceptions.size()) + 3 * 1024)
            << list.size() << " bytes, exceptions " << exceptions.size() << " bytes, loose "
            << (mode == MatchMode::kLoose);
      }
    }
  }
}

TEST(KeywordMatcherCache, UsesTheListOfEachCall) {
  KeywordMatchers matchers;
  EXPECT_EQ(matchers.first_keyword("a，", "ab", false), "a");
  EXPECT_EQ(matchers.first_keyword("b，", "ab", false), "b") << "a changed list is used at once";
  EXPECT_EQ(matchers.first_keyword("c，", "ab", false), "");
  EXPECT_EQ(matchers.first_keyword("a，", "ab", false), "a");
  // The cut flag belongs to the key: the same bytes compile differently under it.
  EXPECT_EQ(matchers.first_keyword("a，b", "b", false), "b");
  EXPECT_EQ(matchers.first_keyword("a，b", "b", true), "");
  EXPECT_EQ(matchers.first_keyword("a，b", "b", false), "b");
  // A list that is a prefix of a cached one is a list of its own.
  EXPECT_EQ(matchers.first_keyword("a，bc", "b", false), "");
  EXPECT_EQ(matchers.first_keyword("a，b", "b", false), "b");
  EXPECT_EQ(matchers.cached_lists(), 6u);
}

TEST(KeywordMatcherCache, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  const std::string a = numbered_list(1, 20), b = numbered_list(2, 20), c = numbered_list(3, 20);
  KeywordMatchers probe;
  probe.first_keyword(a, "x", false);
  const std::size_t one = probe.cached_bytes();
  ASSERT_GT(one, a.size());

  // Room for three lists of this size, not four.
  KeywordMatchers matchers(one * 3 + one / 2);
  matchers.first_keyword(a, "x", false);
  matchers.first_keyword(b, "x", false);
  matchers.first_keyword(c, "x", false);
  EXPECT_EQ(matchers.cached_lists(), 3u);
  EXPECT_EQ(matchers.first_keyword(a, "词1_7号", false), "词1_7号") << "a is now the most recent";
  const std::string d = numbered_list(4, 20);
  EXPECT_EQ(matchers.first_keyword(d, "词4_19号", false), "词4_19号");
  EXPECT_TRUE(matchers.is_cached(a, false));
  EXPECT_FALSE(matchers.is_cached(b, false)) << "b was the least recently used";
  EXPECT_TRUE(matchers.is_cached(c, false));
  EXPECT_TRUE(matchers.is_cached(d, false));
  EXPECT_LE(matchers.cached_bytes(), one * 3 + one / 2);

  // A dropped list is compiled again at its next message, with the same result.
  EXPECT_EQ(matchers.first_keyword(b, "词2_3号", false), "词2_3号");
  EXPECT_TRUE(matchers.is_cached(b, false));
  EXPECT_FALSE(matchers.is_cached(c, false));
  EXPECT_EQ(matchers.cached_lists(), 3u);
}

TEST(KeywordMatcherCache, ManyListsNeverPassTheBudget) {
  const std::size_t budget = 64 * 1024;
  KeywordMatchers matchers(budget);
  for (int seed = 0; seed < 500; ++seed) {
    const std::string list = numbered_list(seed, 1 + seed % 40);
    ASSERT_EQ(matchers.first_keyword(list, "词" + std::to_string(seed) + "_0号", false),
              "词" + std::to_string(seed) + "_0号");
    ASSERT_LE(matchers.cached_bytes(), budget) << seed;
  }
  EXPECT_GT(matchers.cached_lists(), 5u);
}

TEST(KeywordMatcherCache, AListLargerThanTheBudgetStillMatches) {
  KeywordMatchers matchers(256);
  const std::string big = numbered_list(9, 100);
  EXPECT_EQ(matchers.first_keyword(big, "词9_99号", false), "词9_99号");
  EXPECT_EQ(matchers.cached_lists(), 1u) << "kept alone, until the next list replaces it";
  EXPECT_EQ(matchers.first_keyword("a，", "a", false), "a");
  EXPECT_EQ(matchers.cached_lists(), 1u);
  EXPECT_FALSE(matchers.is_cached(big, false));
}

}  // namespace
}  // namespace qunguan
