// Counts the texts of a list that the link detector takes for links, in the exact and the loose
// mode: the false positives of bench/data/link_false_positives.txt, one text a line ("#" lines
// are comments). The texts are ASCII, the same bytes in GBK. Then the same count for two short
// lists of reported messages: file names and words once reported as wrongly taken for links,
// links written to be missed, which must all be found, and the same two kinds reported later
// (literals in GBK: built with -fexec-charset=GBK).
//   link_false_positives [LIST] [--list]   (--list also prints each text found, and its hosts)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filter/link_detector.h"

namespace {

const char* const kNoLinks[] = {
    "readme.md",       "setup.py",   "main.rs",    "run.sh",   "libfoo.so",
    "file.zip",        "movie.mov",  "Hi.It's me", "Mr.Li",    "okay.so what",
    "thanks.love you", "that.is.it", "ASP.NET",    "test.app", "hello.world",
};
const char* const kHiddenLinks[] = {
    "47.96.1.2/pay", "192.168.1.1:8080/x", "evil[.]com", "evil .com", "evil. com", "evil丶com",
    "evil点com",     "evil·com",           "evil﹒com",  "例子.中国", "淘宝.com",  "abc.公司",
};
const char* const kLaterMissed[] = {
    "ABC.COM", "EVIL.CN", "Evil.Com",        "evil.Com",   "evil.top",  "evil.xyz",  "evil.cc",
    "evil.tk", "evil.me", "example dot com", "spam[.]top", "abc . com", "淘宝。com",
};
const char* const kLaterImagined[] = {"我的邮箱是abc@163.com"};

// How many of `texts` hold a link, in the exact mode and in the loose mode.
template <typename Texts>
void count(const Texts& texts, int (&found)[2], bool list) {
  for (const auto& text : texts) {
    for (int loose = 0; loose < 2; ++loose) {
      const auto hosts =
          qunguan::find_link_hosts(text, loose ? &qunguan::fold_full_width_for_links : nullptr);
      if (hosts.empty()) continue;
      ++found[loose];
      if (list) {
        std::printf("%s\t%s\t", loose ? "loose" : "exact", std::string(text).c_str());
        for (const auto& host : hosts) std::printf(" %s", host.c_str());
        std::printf("\n");
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = QUNGUAN_FALSE_POSITIVES;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      path = argv[i];
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') texts.push_back(line);
  }
  int found[2] = {0, 0};
  count(texts, found, list);
  int no_links[2] = {0, 0};
  count(kNoLinks, no_links, list);
  int hidden[2] = {0, 0};
  count(kHiddenLinks, hidden, list);
  std::printf("| texts | how many | taken for links, exact mode | loose mode |\n");
  std::printf("|---|---:|---:|---:|\n");
  const char* slash = std::strrchr(path, '/');
  std::printf("| ordinary file names and sentences (%s) | %zu | %d | %d |\n",
              slash == nullptr ? path : slash + 1, texts.size(), found[0], found[1]);
  std::printf("| file names and words reported as links | %zu | %d | %d |\n", std::size(kNoLinks),
              no_links[0], no_links[1]);
  std::printf("| links reported as missed | %zu | %d | %d |\n", std::size(kHiddenLinks), hidden[0],
              hidden[1]);
  int later_missed[2] = {0, 0};
  count(kLaterMissed, later_missed, list);
  int later_imagined[2] = {0, 0};
  count(kLaterImagined, later_imagined, list);
  std::printf(
      "| links reported as missed later (any case, spam domains, spelt dots) | %zu | %d | %d |\n",
      std::size(kLaterMissed), later_missed[0], later_missed[1]);
  std::printf("| e-mail address reported as a link | %zu | %d | %d |\n", std::size(kLaterImagined),
              later_imagined[0], later_imagined[1]);
  return 0;
}
