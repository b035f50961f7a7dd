// A 群管.ini's sections and key lines, read by the rules the module's profile reading follows
// (store/ini_document.h), with their line numbers: what the operator tool looks at when it checks
// a hand-edited file or copies a group's section.
#ifndef QUNGUAN_TOOL_PROFILE_SCAN_H_
#define QUNGUAN_TOOL_PROFILE_SCAN_H_

#include <string_view>
#include <vector>

namespace hostsim {

// The lines of the file the way the module reads them. Views point into the scanned text.
struct KeyLine {
  int line;
  std::string_view name;
  std::string_view value;  // as the module reads it: trimmed, up to a NUL, without quotes
  bool has_equals;         // false: a line without "=", reported as unreadable
  bool first;              // the first key of this name in its section: the one that counts
};
struct SectionLines {
  int line;
  std::string_view name;
  bool first;  // the first section of this name: the one that counts
  // The key lines of a first section; later sections of the name are never read.
  std::vector<KeyLine> keys;
};
struct Scan {
  std::vector<SectionLines> sections;
  std::vector<int> keys_outside_sections;
  std::vector<int> unreadable_lines;
};

// Blanks and line ends as the module's profile reading sees them: VT, FF and ^Z count as blanks,
// and a lone CR ends a line as LF and CR LF do.
bool is_blank(char c);

// The text without the blanks (is_blank) at its ends.
std::string_view trim(std::string_view text);

// The sections and key lines of the GBK text, in file order. One pass over the lines; names are
// looked up in hash sets, so the time grows with the size of the file however often sections
// and keys repeat.
Scan scan(std::string_view text);

// True when the text is UTF-8; `has_multibyte` tells whether it holds a character beyond ASCII.
bool is_valid_utf8(std::string_view text, bool& has_multibyte);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_PROFILE_SCAN_H_
