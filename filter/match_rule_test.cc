#include "filter/match_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "filter/keyword_matcher.h"
#include "filter/match_settings.h"
#include "store/group_settings.h"
#include "store/memory_store.h"
#include "tests/loose_match_cases.h"

namespace qunguan {
namespace {

// The evasion and false-positive table, with each group's settings read from a store as the
// monitor reads them: the rule and the compiled matcher must both give the expected keyword.
TEST(MatchRuleTest, EvasionsAndFalsePositives) {
  MemoryStore store;
  for (const auto& s : loose_match_cases::kSettings) store.set(s.section, s.key, s.value);
  KeywordMatchers matchers;
  for (const auto& c : loose_match_cases::kCases) {
    const MatchSettings settings = read_match_settings(GroupSettings(store, c.group));
    const GbkText list = store.store_read(c.group, kKeywordKey);
    const std::string expected = c.keyword == nullptr ? "" : c.keyword;
    EXPECT_EQ(
        first_keyword_by_rule(list, settings.exceptions, c.content, settings.mode, false, false),
        expected)
        << "rule, group " << c.group << ": " << testing::PrintToString(std::string(c.content));
    EXPECT_EQ(matchers.first_keyword(list, c.content, false, settings), expected)
        << "matcher, group " << c.group << ": " << testing::PrintToString(std::string(c.content));
  }
}

TEST(MatchRuleTest, MatchEnds) {
  struct Case {
    MatchMode mode;
    const char* phrase;
    const char* content;
    std::size_t start;
    std::size_t end;  // npos: no match
  };
  constexpr std::size_t kNo = std::string_view::npos;
  const Case cases[] = {
      {MatchMode::kLoose, "代练", "找代 、代练", 2, 11},  // blank, "、" and a repeated "代" between
      {MatchMode::kLoose, "代练", "代练练", 0, 4},        // ends at the first "练"
      {MatchMode::kLoose, "代练", " 代练", 0, kNo},       // never begins on a filler
      {MatchMode::kLoose, "qq", "加qq群", 2, 4},
      {MatchMode::kLoose, "qq", "qqq", 0, kNo},  // a letter right after
      {MatchMode::kLoose, "见", "常见", 2, 4},
      {MatchMode::kLoose, "＜", "常见", 0, kNo},  // folded characters, not bytes
      {MatchMode::kExact, "代练", "代练", 0, 4},
      {MatchMode::kExact, "代练", "代 练", 0, kNo},
      {MatchMode::kExact, "ass", "class", 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phrase_match_end(c.mode, c.phrase, c.content, c.start), c.end)
        << c.phrase << " in " << c.content << " from " << c.start;
  }
}

TEST(MatchRuleTest, SettingsFromTheGroupOrTheDefault) {
  MemoryStore store;
  store.set(kAdminSection, "匹配方式", "宽松");
  store.set(kAdminSection, "例外词", "大麻烦，");
  store.set("1", "匹配方式", "精确");
  store.set("2", "匹配方式", "模糊");  // not a mode: exact
  store.set("3", "例外词", " 路口交通， ");
  EXPECT_EQ(read_match_settings(GroupSettings(store, "1")).mode, MatchMode::kExact);
  EXPECT_EQ(read_match_settings(GroupSettings(store, "2")).mode, MatchMode::kExact);
  EXPECT_EQ(read_match_settings(GroupSettings(store, "3")).mode, MatchMode::kLoose);
  EXPECT_EQ(read_match_settings(GroupSettings(store, "1")).exceptions, "大麻烦，");
  EXPECT_EQ(read_match_settings(GroupSettings(store, "3")).exceptions, "路口交通，");
  MemoryStore empty;
  EXPECT_EQ(read_match_settings(GroupSettings(empty, "1")).mode, MatchMode::kExact);
  EXPECT_EQ(read_match_settings(GroupSettings(empty, "1")).exceptions, "");
}

// Each setting is part of what a compiled list is kept under: a list compiled in one mode or
// with some exceptions is never used for another.
TEST(MatchRuleTest, CompiledListsAreKeptPerSetting) {
  KeywordMatchers matchers;
  MatchSettings loose{MatchMode::kLoose, GbkText()};
  MatchSettings shielded{MatchMode::kExact, make_text("大麻烦，")};
  EXPECT_EQ(matchers.first_keyword("代练，大麻，", "代 练", false, loose), "代练");
  EXPECT_EQ(matchers.first_keyword("代练，大麻，", "代 练", false), "");
  EXPECT_EQ(matchers.first_keyword("代练，大麻，", "大麻烦", false, shielded), "");
  EXPECT_EQ(matchers.first_keyword("代练，大麻，", "大麻烦", false), "大麻");
  EXPECT_EQ(matchers.first_keyword("代练，大麻，", "大麻烦", false, loose), "大麻");
  EXPECT_TRUE(matchers.is_cached("代练，大麻，", false, loose));
  EXPECT_TRUE(matchers.is_cached("代练，大麻，", false, shielded));
  EXPECT_TRUE(matchers.is_cached("代练，大麻，", false));
  EXPECT_EQ(matchers.cached_lists(), 3u);
  // An exception list that may have been cut drops its last item, like a keyword list.
  const std::string long_exceptions = std::string(kStoreValueLimit - 5, 'x') + "，大麻烦";
  MatchSettings cut{MatchMode::kExact, make_text(long_exceptions)};
  EXPECT_EQ(matchers.first_keyword("大麻，", "大麻烦", false, cut), "大麻");
}

}  // namespace
}  // namespace qunguan
