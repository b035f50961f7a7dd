#include "filter/match_explanation.h"

#include <gtest/gtest.h>

#include <string>

#include "filter/keyword_matcher.h"

namespace qunguan {
namespace {

TEST(MatchWay, WordsReadBack) {
  for (MatchWay way :
       {MatchWay::kAsWritten, MatchWay::kLoose, MatchWay::kBySound, MatchWay::kSpelled}) {
    EXPECT_EQ(match_way_from_word(match_way_word(way)), way);
  }
  EXPECT_EQ(match_way_word(MatchWay::kBySound), "谐音");
  EXPECT_EQ(match_way_from_word("谐"), std::nullopt);
  EXPECT_EQ(match_way_from_word(""), std::nullopt);
  EXPECT_TRUE(needs_homophone(MatchWay::kSpelled));
  EXPECT_FALSE(needs_homophone(MatchWay::kLoose));
}

struct ClassifyCase {
  MatchMode mode;
  const char* keyword;
  const char* matched;
  MatchWay way;
};

TEST(ClassifyMatch, NamesTheFarthestStepOfThePlainestLaying) {
  const ClassifyCase cases[] = {
      {MatchMode::kExact, "代练", "代练", MatchWay::kAsWritten},
      {MatchMode::kPinyin, "代练", "代练", MatchWay::kAsWritten},
      {MatchMode::kLoose, "ass", "ass", MatchWay::kAsWritten},
      // Case, full width and traditional forms fold; fillers and repeats are left out.
      {MatchMode::kLoose, "ass", "ASS", MatchWay::kLoose},
      {MatchMode::kLoose, "代练", "代練", MatchWay::kLoose},
      {MatchMode::kLoose, "代练", "代 . 练", MatchWay::kLoose},
      {MatchMode::kLoose, "代练", "代代练", MatchWay::kLoose},
      {MatchMode::kPinyin, "qq", "ＱＱ", MatchWay::kLoose},
      // A character of the same reading stands for the keyword's.
      {MatchMode::kPinyin, "代练", "带练", MatchWay::kBySound},
      {MatchMode::kPinyin, "加微信", "加薇信", MatchWay::kBySound},
      {MatchMode::kPinyin, "代练", "岱 练", MatchWay::kBySound},
      // Letters spell a reading; mixed with a homophone the spelling is the farther.
      {MatchMode::kPinyin, "代练", "dai练", MatchWay::kSpelled},
      {MatchMode::kPinyin, "代练", "DaiLian", MatchWay::kSpelled},
      {MatchMode::kPinyin, "加微信", "jia weixin", MatchWay::kSpelled},
      {MatchMode::kPinyin, "加微信", "jia薇信", MatchWay::kSpelled},
      {MatchMode::kPinyin, "代练", "ｄａｉ－ｌｉａｎ", MatchWay::kSpelled},
      // A repeat of the same character is no homophone: "代" twice is loose.
      {MatchMode::kPinyin, "代练", "代、代练", MatchWay::kLoose},
      // A text the matcher never gives is named by what it holds.
      {MatchMode::kPinyin, "代练", "xyz", MatchWay::kSpelled},
      {MatchMode::kPinyin, "代练", "甲乙", MatchWay::kBySound},
      {MatchMode::kLoose, "代练", "练代", MatchWay::kLoose},
  };
  for (const ClassifyCase& c : cases) {
    EXPECT_EQ(classify_match(c.mode, c.keyword, c.matched), c.way)
        << c.keyword << " / " << c.matched;
  }
}

// A keyword and match too long to lay out are named by what the match holds.
TEST(ClassifyMatch, LongTextsAreNamedByWhatTheyHold) {
  std::string keyword, sound, spelled, loose;
  for (int i = 0; i < 600; ++i) {
    keyword += "代";
    sound += "带";
    spelled += i % 2 ? "dai" : "代";
    loose += "代 ";
  }
  EXPECT_EQ(classify_match(MatchMode::kPinyin, keyword, keyword), MatchWay::kAsWritten);
  EXPECT_EQ(classify_match(MatchMode::kPinyin, keyword, sound), MatchWay::kBySound);
  EXPECT_EQ(classify_match(MatchMode::kPinyin, keyword, spelled), MatchWay::kSpelled);
  EXPECT_EQ(classify_match(MatchMode::kLoose, keyword, loose), MatchWay::kLoose);
}

struct HitCase {
  const char* list;
  const char* exceptions;
  MatchMode mode;
  const char* content;
  const char* keyword;  // nullptr: no hit
  const char* matched;
  MatchWay way;
};

// The hit as the running module finds it: the keyword the matcher names, the message's text of
// its match (the one no exception shields), and the way.
TEST(FirstHit, GivesTheMatchedTextAndTheWay) {
  const HitCase cases[] = {
      {"广告，", "", MatchMode::kExact, "买广告位", "广告", "广告", MatchWay::kAsWritten},
      {"广告，", "", MatchMode::kExact, "买卖", nullptr, "", MatchWay::kAsWritten},
      // The exact mode with exceptions runs the phrase automaton.
      {"大麻，", "大麻烦，", MatchMode::kExact, "真是大麻烦，大麻", "大麻", "大麻",
       MatchWay::kAsWritten},
      {"代练，", "", MatchMode::kLoose, "找代 . 練吗", "代练", "代 . 練", MatchWay::kLoose},
      {"代练，加微信，", "", MatchMode::kPinyin, "找岱练", "代练", "岱练", MatchWay::kBySound},
      {"代练，加微信，", "", MatchMode::kPinyin, "jia weixin 123", "加微信", "jia weixin",
       MatchWay::kSpelled},
      // The first listed keyword wins; its match is named, not an earlier one of another.
      {"代练，加微信，", "", MatchMode::kPinyin, "加微信找dai练", "代练", "dai练",
       MatchWay::kSpelled},
      // A shielded match is passed over for the one no exception covers.
      {"代练，", "带练习，", MatchMode::kPinyin, "带练习以后代练", "代练", "代练",
       MatchWay::kAsWritten},
      {"代练，", "带练习，", MatchMode::kPinyin, "带练习", nullptr, "", MatchWay::kAsWritten},
  };
  KeywordMatchers matchers;
  for (const HitCase& c : cases) {
    const MatchSettings settings{c.mode, make_text(c.exceptions)};
    const std::string content = c.content;
    const std::optional<KeywordHit> hit = matchers.first_hit(c.list, content, false, settings);
    EXPECT_EQ(matchers.first_keyword(c.list, content, false, settings),
              c.keyword == nullptr ? "" : c.keyword)
        << c.content;
    if (c.keyword == nullptr) {
      EXPECT_FALSE(hit) << c.content;
      continue;
    }
    ASSERT_TRUE(hit) << c.content;
    EXPECT_EQ(std::string(hit->keyword), c.keyword) << c.content;
    EXPECT_EQ(content.substr(hit->begin, hit->end - hit->begin), c.matched) << c.content;
    EXPECT_EQ(hit->way, c.way) << c.content;
  }
}

}  // namespace
}  // namespace qunguan
