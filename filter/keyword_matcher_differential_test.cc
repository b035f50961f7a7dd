// The compiled matcher against the plain scan on random lists and contents built from pieces
// that make the hard cases common: GBK characters whose bytes form other characters across
// their boundary ('＜' = A3 BC inside '常见' = B3 A3 BC FB), trail bytes in the ASCII range
// ('乤' = 81 61 holds an 'a'), lone lead and trail bytes, 0x80 and 0xFF, keywords that are
// prefixes and suffixes of one another, empty items and lists without their last "，".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/keyword_matcher.h"
#include "tests/random_gbk_text.h"

namespace qunguan {
namespace {

// The pieces texts are made of: single bytes and two-byte characters that overlap each other.
const std::vector<std::string> kPieces = {
    "a",        "b",        "Z",        "a",        "b",  // ASCII, also found as trail bytes below
    "\xB3\xA3", "\xBC\xFB", "\xA3\xBC",  // 常 见 ＜: '＜' stands across '常见'
    "\xA3\xAC",                          // the separator "，" itself, inside contents
    "\xB9\xE3", "\xB8\xE6",              // 广 告
    "\x81\x61", "\xA3\x61", "\x81\x5A",  // characters whose trail byte is 'a' or 'Z'
    "\xA3",     "\xBC",     "\xAC",     "\xFB",     "\x81",  // lone lead or trail bytes
    "\x80",     "\xFF",     "\x80\x61", "\xFF\xA3",          // bytes at the edges of the lead range
};

class CaseMaker : public random_gbk_text::RandomGbkText {
 public:
  explicit CaseMaker(std::uint64_t seed) : RandomGbkText(seed, kPieces) {}

  // `count` pieces; now and then instead a character of lead byte B3 with any trail byte, so
  // that some states have many ways on (above the few that are looked through one by one), or a
  // long run of one letter, where the long keywords below can occur.
  std::string mixed(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (chance(2)) {
        text += std::string(1 + below(100), "ab"[below(2)]);
      } else if (chance(15)) {
        text += '\xB3';
        text += static_cast<char>(0x40 + below(0xFF - 0x40));
      } else {
        text += piece();
      }
    }
    return text;
  }

  // Mostly short contents; now and then a long one.
  std::string content() { return mixed(chance(5) ? 100 + below(400) : below(24)); }

  // A keyword: made of pieces, or cut at any byte from the content (so it often stands
  // across a character boundary there), or now and then a long run.
  std::string keyword(const std::string& content) {
    const int kind = below(10);
    if (kind < 4 && !content.empty()) return stretch(content, 6);
    if (kind == 4) return std::string(1 + below(80), "ab"[below(2)]);
    return mixed(1 + below(3));
  }

  // Mostly a few keywords, now and then many; a hand-written list may lack its last "，", or
  // hold a last item that a cut left.
  std::string list(const std::string& content) {
    const int items = chance(3) ? 50 + below(150) : below(8);
    return RandomGbkText::list(items, 30, [&] { return keyword(content); });
  }
};

// True when some piece of `list` between separators (found bytewise: a rough split, good
// enough to count the trap cases) occurs in `content` bytewise.
bool occurs_bytewise(const std::string& list, const std::string& content) {
  const std::string separator = "\xA3\xAC";
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start && content.find(list.substr(start, end - start)) != std::string::npos) {
      return true;
    }
    start = end + separator.size();
  }
  return false;
}

TEST(KeywordMatcherDifferential, AgreesWithThePlainScan) {
  constexpr int kCases = QUNGUAN_DIFFERENTIAL_CASES;
  constexpr std::uint64_t kSeed = 20261212;
  CaseMaker make(kSeed);
  // A small budget, so that lists are dropped and compiled again along the way; recent lists
  // come back often, so that most calls are answered from the cache.
  KeywordMatchers matchers(64 * 1024);
  std::vector<std::string> recent_lists;

  int found = 0;
  int only_inside_characters = 0;  // a listed keyword's bytes occur, but at no character start
  for (int i = 0; i < kCases; ++i) {
    const std::string content = make.content();
    std::string list;
    if (!recent_lists.empty() && make.chance(40)) {
      list = recent_lists[make.below(static_cast<int>(recent_lists.size()))];
    } else {
      list = make.list(content);
      if (recent_lists.size() < 64) {
        recent_lists.push_back(list);
      } else {
        recent_lists[make.below(64)] = list;
      }
    }
    const bool drop = make.chance(50);

    const GbkText expected = first_keyword_by_scan(list, content, drop);
    const GbkText actual = matchers.first_keyword(list, content, drop);
    ASSERT_EQ(actual, expected) << "case " << i << " (seed " << kSeed << "), drop " << drop
                                << "\nlist: " << testing::PrintToString(list)
                                << "\ncontent: " << testing::PrintToString(content);
    if (!expected.empty()) {
      ++found;
    } else if (occurs_bytewise(list, content)) {
      ++only_inside_characters;
    }
  }
  // The cases must cover both outcomes and the boundary traps in earnest.
  EXPECT_GT(found, kCases / 5);
  EXPECT_LT(found, kCases * 4 / 5);
  EXPECT_GT(only_inside_characters, kCases / 50);
}

}  // namespace
}  // namespace qunguan
