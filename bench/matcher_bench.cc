// The keyword matcher against the plain per-keyword scan (first_keyword_by_scan: split the
// list, one txt_find per keyword), on clean messages, where both must look at everything:
//   - 3,000 keywords of three GBK characters, 4 KiB of content;
//   - the store's fullest list, 1,700 keywords of two characters (about 10 KB), and an ordinary
//     message of 200 bytes.
// Plus the cost of compiling a list, which a message pays when its list is new or changed.
//
//   matcher_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "filter/keyword_automaton.h"
#include "filter/keyword_matcher.h"
#include "filter/match_rule.h"

namespace qunguan {
namespace {

// GBK texts drawn from a few hundred common characters (GB2312 first rows) and some ASCII, so
// that the keywords' first characters occur in the content all the time.
class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : random_(seed) {}

  std::string character() {
    const int i = std::uniform_int_distribution<int>(0, 499)(random_);
    return {static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)};
  }

  std::string list(int keywords, int characters) {
    std::string list;
    for (int k = 0; k < keywords; ++k) {
      for (int c = 0; c < characters; ++c) list += character();
      list += "，";
    }
    return list;
  }

  // `bytes` bytes of characters with a space or a digit now and then, holding no keyword.
  std::string clean_content(const std::string& list, std::size_t bytes) {
    for (;;) {
      std::string content;
      while (content.size() + 2 <= bytes) {
        if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) {
          content += std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? " " : "7";
        } else {
          content += character();
        }
      }
      content.resize(bytes, ' ');
      // Clean for both modes, so that the loose rows look at everything too.
      KeywordMatchers loose;
      if (first_keyword_by_scan(list, content, false).empty() &&
          loose.first_keyword(list, content, false, MatchSettings{MatchMode::kLoose, GbkText()})
              .empty()) {
        return content;
      }
    }
  }

  // The same kind of text, clean in the pinyin mode too: homophones of the keywords' characters
  // abound in it (the characters are few, and GB2312 orders them by reading), so each piece
  // that would complete a match in any mode is drawn again. A match spans at most 3 characters
  // and 6 fillers or repeats (18 bytes), so the last 32 bytes are where a new one can end.
  std::string pinyin_clean_content(const std::string& list, std::size_t bytes) {
    KeywordMatchers matchers;
    const MatchSettings modes[] = {MatchSettings(), MatchSettings{MatchMode::kLoose, GbkText()},
                                   MatchSettings{MatchMode::kPinyin, GbkText()}};
    std::string content;
    std::vector<std::size_t> starts;  // where each piece begins
    while (content.size() + 2 <= bytes) {
      for (;;) {
        const std::string piece =
            std::uniform_int_distribution<int>(0, 9)(random_) == 0
                ? (std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? " " : "7")
                : character();
        const std::string candidate = content + piece;
        std::size_t from = candidate.size() > 32 ? candidate.size() - 32 : 0;
        const auto start = std::lower_bound(starts.begin(), starts.end(), from);
        from = start == starts.end() ? content.size() : *start;
        bool clean = true;
        for (const MatchSettings& mode : modes) {
          clean &= matchers.first_keyword(list, candidate.substr(from), false, mode).empty();
        }
        if (!clean) continue;
        starts.push_back(content.size());
        content = candidate;
        break;
      }
    }
    content.resize(bytes, ' ');
    for (const MatchSettings& mode : modes) {
      if (!matchers.first_keyword(list, content, false, mode).empty()) std::abort();
    }
    return content;
  }

 private:
  std::mt19937 random_;
};

struct Workload {
  std::string list;
  std::string content;
};

Workload workload(int keywords, int characters, std::size_t content_bytes, bool pinyin = false) {
  TextMaker make(20261212);
  Workload w;
  w.list = make.list(keywords, characters);
  w.content = pinyin ? make.pinyin_clean_content(w.list, content_bytes)
                     : make.clean_content(w.list, content_bytes);
  return w;
}

const Workload& large() {
  static const Workload w = workload(3000, 3, 4096);
  return w;
}
// The same sizes, the content clean in the pinyin mode too (homophones of the keywords'
// characters abound in it), for the pinyin rows and their exact floor.
const Workload& large_pinyin() {
  static const Workload w = workload(3000, 3, 4096, true);
  return w;
}
const Workload& full_list() {
  static const Workload w = workload(1700, 2, 200);
  return w;
}

void BM_PlainScan(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(first_keyword_by_scan(w.list, w.content, false));
  }
  state.SetBytesProcessed(state.iterations() * w.content.size());
}

void BM_Matcher(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  KeywordMatchers matchers;
  if (!matchers.first_keyword(w.list, w.content, false).empty()) std::abort();
  for (auto _ : state) {
    benchmark::DoNotOptimize(matchers.first_keyword(w.list, w.content, false));
  }
  state.SetBytesProcessed(state.iterations() * w.content.size());
}

// A message whose list is new or changed: compile, then match.
void BM_CompileList(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  for (auto _ : state) {
    const KeywordAutomaton automaton(w.list, false);
    benchmark::DoNotOptimize(automaton.first_keyword(w.content));
  }
  state.counters["automaton_bytes"] = KeywordAutomaton(w.list, false).memory_bytes();
  state.counters["list_bytes"] = w.list.size();
}

// The loose mode on the same lists and contents: the compiled matcher, and the plain rule
// (first_keyword_by_rule: per keyword, per start position).
const MatchSettings kLoose{MatchMode::kLoose, GbkText()};

void BM_LooseMatcher(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  KeywordMatchers matchers;
  if (!matchers.first_keyword(w.list, w.content, false, kLoose).empty()) std::abort();
  for (auto _ : state) {
    benchmark::DoNotOptimize(matchers.first_keyword(w.list, w.content, false, kLoose));
  }
  state.SetBytesProcessed(state.iterations() * w.content.size());
}

void BM_LooseRule(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        first_keyword_by_rule(w.list, "", w.content, MatchMode::kLoose, false, false));
  }
  state.SetBytesProcessed(state.iterations() * w.content.size());
}

// The pinyin mode on the same list, against the exact matcher on the same content.
const MatchSettings kPinyin{MatchMode::kPinyin, GbkText()};

void BM_PinyinMatcher(benchmark::State& state, const Workload& (*get)()) {
  const Workload& w = get();
  KeywordMatchers matchers;
  if (!matchers.first_keyword(w.list, w.content, false, kPinyin).empty()) std::abort();
  for (auto _ : state) {
    benchmark::DoNotOptimize(matchers.first_keyword(w.list, w.content, false, kPinyin));
  }
  state.SetBytesProcessed(state.iterations() * w.content.size());
}

BENCHMARK_CAPTURE(BM_Matcher, kw3000_content4KiB_pinyin_clean, large_pinyin)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PinyinMatcher, kw3000_content4KiB_pinyin_clean, large_pinyin)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LooseMatcher, kw3000_content4KiB, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LooseRule, kw3000_content4KiB, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LooseMatcher, kw1700_content200B, full_list)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LooseRule, kw1700_content200B, full_list)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainScan, kw3000_content4KiB, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Matcher, kw3000_content4KiB, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompileList, kw3000_content4KiB, large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainScan, kw1700_content200B, full_list)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Matcher, kw1700_content200B, full_list)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompileList, kw1700_content200B, full_list)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qunguan

BENCHMARK_MAIN();
