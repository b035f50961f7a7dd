// Counts the texts of a list that the link detector takes for links, in the exact and the loose
// mode: the false positives of bench/data/link_false_positives.txt, one text a line ("#" lines
// are comments). The texts are ASCII, the same bytes in GBK.
//   link_false_positives [LIST] [--list]   (--list also prints each text found, and its hosts)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "filter/link_detector.h"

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
  for (const std::string& text : texts) {
    for (int loose = 0; loose < 2; ++loose) {
      const auto hosts =
          qunguan::find_link_hosts(text, loose ? &qunguan::fold_full_width_for_links : nullptr);
      if (hosts.empty()) continue;
      ++found[loose];
      if (list) {
        std::printf("%s\t%s\t", loose ? "loose" : "exact", text.c_str());
        for (const auto& host : hosts) std::printf(" %s", host.c_str());
        std::printf("\n");
      }
    }
  }
  std::printf("| texts | taken for links, exact mode | taken for links, loose mode |\n");
  std::printf("|---:|---:|---:|\n");
  std::printf("| %zu | %d | %d |\n", texts.size(), found[0], found[1]);
  return 0;
}
