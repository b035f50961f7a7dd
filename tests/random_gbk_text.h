// Random GBK texts for the differential tests, which run a fast matcher and its plain rule on
// the same random keyword lists and contents. The texts are made of pieces the test chooses
// (characters, spellings, fillers, lone bytes), so that the hard cases come up often; this
// generator strings them together, repeats them, cuts stretches out of them and joins items into
// lists as an operator writes them.
//
// The draws are made in a fixed order from one seeded generator, so a case number and a seed name
// one case for good.
#ifndef QUNGUAN_TESTS_RANDOM_GBK_TEXT_H_
#define QUNGUAN_TESTS_RANDOM_GBK_TEXT_H_

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The number of random cases of a differential test; the sanitizer builds define fewer to keep
// the suite quick.
#ifndef QUNGUAN_DIFFERENTIAL_CASES
#define QUNGUAN_DIFFERENTIAL_CASES 100000
#endif

namespace random_gbk_text {

class RandomGbkText {
 public:
  // Texts made of `pieces`, which must outlive the generator.
  RandomGbkText(std::uint64_t seed, const std::vector<std::string>& pieces)
      : pieces_(pieces), random_(seed) {}

  // A number from 0 to n - 1. REQUIRES: n > 0.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // True `percent` times in 100.
  bool chance(int percent) { return below(100) < percent; }

  // One of the pieces.
  const std::string& piece() { return pieces_[below(static_cast<int>(pieces_.size()))]; }

  // `count` pieces, each doubled one time in ten.
  std::string pieces(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      const std::string& one = piece();
      text += one;
      if (chance(10)) text += one;  // a repeat
    }
    return text;
  }

  // `pattern` `repeats` times, with a stray piece after it 3 times in 100.
  std::string run(const std::string& pattern, int repeats) {
    std::string text;
    for (int i = 0; i < repeats; ++i) {
      text += pattern;
      if (chance(3)) text += pieces(1);
    }
    return text;
  }

  // 1 to `most_items` items, each a run of `pattern` (least_repeats to least_repeats +
  // repeat_spread - 1 times) and up to one piece, each followed by "，": long phrases made of
  // one short pattern.
  std::string run_list(const std::string& pattern, int most_items, int least_repeats,
                       int repeat_spread) {
    std::string list;
    const int items = 1 + below(most_items);
    for (int i = 0; i < items; ++i) {
      list += run(pattern, least_repeats + below(repeat_spread)) + pieces(below(2)) + "，";
    }
    return list;
  }

  // A stretch of 1 to `most_bytes` bytes of `text` from any byte of it: often it begins or ends
  // inside a character. REQUIRES: !text.empty().
  std::string stretch(const std::string& text, int most_bytes) {
    const int begin = below(static_cast<int>(text.size()));
    const int length = 1 + below(std::min<int>(most_bytes, static_cast<int>(text.size()) - begin));
    return text.substr(begin, length);
  }

  // `items` items as an operator writes a list: each made by `item`, or one time in ten left
  // empty, each followed by "，"; then `last_percent` times in 100 one more item without its
  // "，", as a hand-written list may end.
  std::string list(int items, int last_percent, const std::function<std::string()>& item) {
    std::string list;
    for (int i = 0; i < items; ++i) {
      if (!chance(10)) list += item();
      list += "，";
    }
    if (chance(last_percent)) list += item();
    return list;
  }

 private:
  const std::vector<std::string>& pieces_;
  std::mt19937_64 random_;
};

}  // namespace random_gbk_text

#endif  // QUNGUAN_TESTS_RANDOM_GBK_TEXT_H_
