// Counts the ordinary texts a keyword list flags in each match mode: exact, loose and pinyin,
// side by side. The texts are GBK sentences, one a line (scripts/make_chinese_sentences.py
// writes them from Debian's manpages-zh); the list is bench/data/spam_keywords.txt, one keyword a
// line in UTF-8 ("#" lines are comments), converted to GBK here.
//   match_false_positives SENTENCES [KEYWORDS] [--list N] [--exceptions LIST]
// --exceptions gives every mode the exception phrases LIST (UTF-8, items ended by "，"), as an
// operator would write them against the homophones that are ordinary words in their group.
// --list N also prints N texts that the pinyin mode flags and the exact mode does not, evenly
// spread over the list, each with the keyword named (in UTF-8), and the keywords the pinyin mode
// names most often beyond the exact mode.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "filter/keyword_matcher.h"
#include "filter/match_settings.h"

namespace {

std::string convert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(cd, &in, &in_left, &out_at, &out_left);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return std::string();
  out.resize(out.size() - out_left);
  return out;
}

std::vector<std::string> read_lines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: match_false_positives SENTENCES [KEYWORDS] [--list N]\n");
    return 2;
  }
  const char* keywords_path = QUNGUAN_SPAM_KEYWORDS;
  int examples = 0;
  std::string exceptions;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0 && i + 1 < argc) {
      examples = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--exceptions") == 0 && i + 1 < argc) {
      exceptions = convert(argv[++i], "UTF-8", "GBK");
    } else {
      keywords_path = argv[i];
    }
  }
  const std::vector<std::string> texts = read_lines(argv[1]);
  std::string list;
  int keyword_count = 0;
  for (const std::string& line : read_lines(keywords_path)) {
    if (line.empty() || line[0] == '#') continue;
    list += convert(line, "UTF-8", "GBK") + "，";  // a GBK literal (-fexec-charset=GBK)
    ++keyword_count;
  }

  const qunguan::MatchMode modes[] = {qunguan::MatchMode::kExact, qunguan::MatchMode::kLoose,
                                      qunguan::MatchMode::kPinyin};
  qunguan::KeywordMatchers matchers;
  int flagged[3] = {0, 0, 0};
  std::vector<std::pair<std::size_t, std::string>> pinyin_only;  // text, keyword named
  std::map<std::string, int> pinyin_only_keywords;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    std::string named[3];
    for (int m = 0; m < 3; ++m) {
      named[m] = std::string(matchers.first_keyword(
          list, texts[t], false, qunguan::MatchSettings{modes[m], qunguan::make_text(exceptions)}));
      if (!named[m].empty()) ++flagged[m];
    }
    if (!named[2].empty() && named[0].empty()) {
      pinyin_only.emplace_back(t, named[2]);
      ++pinyin_only_keywords[named[2]];
    }
  }
  std::printf("%zu texts, %d keywords\n", texts.size(), keyword_count);
  std::printf("| mode | texts flagged | per 1,000 texts | against exact |\n|---|---|---|---|\n");
  const char* names[] = {"exact", "loose", "pinyin"};
  for (int m = 0; m < 3; ++m) {
    std::printf("| %s | %d | %.2f | %.2fx |\n", names[m], flagged[m],
                1000.0 * flagged[m] / static_cast<double>(texts.size()),
                flagged[0] == 0 ? 0.0 : static_cast<double>(flagged[m]) / flagged[0]);
  }
  if (examples > 0 && !pinyin_only.empty()) {
    std::printf("\npinyin flags, exact does not (%zu texts); every %zuth:\n", pinyin_only.size(),
                std::max<std::size_t>(1, pinyin_only.size() / examples));
    const std::size_t stride = std::max<std::size_t>(1, pinyin_only.size() / examples);
    for (std::size_t i = 0;
         i < pinyin_only.size() && i / stride < static_cast<std::size_t>(examples); i += stride) {
      std::printf("| %s | %s |\n", convert(pinyin_only[i].second, "GBK", "UTF-8").c_str(),
                  convert(texts[pinyin_only[i].first], "GBK", "UTF-8").c_str());
    }
    std::vector<std::pair<int, std::string>> by_count;
    for (const auto& [keyword, n] : pinyin_only_keywords) by_count.emplace_back(n, keyword);
    std::sort(by_count.rbegin(), by_count.rend());
    std::printf("\nkeywords named by pinyin only:");
    for (const auto& [n, keyword] : by_count) {
      std::printf(" %s %d;", convert(keyword, "GBK", "UTF-8").c_str(), n);
    }
    std::printf("\n");
  }
  return 0;
}
