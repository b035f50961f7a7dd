// A file of list items that an operator imports: one item a line, saved as UTF-8 (with or
// without a byte-order mark) or as GBK ("ANSI", as Notepad on a Chinese Windows saves it).
#ifndef QUNGUAN_TOOL_LIST_FILE_H_
#define QUNGUAN_TOOL_LIST_FILE_H_

#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

enum class ListFileEncoding { kUtf8, kGbk };

// A line of the file, numbered from 1, in GBK as the module stores it.
struct ListFileLine {
  int line;
  std::string gbk;
};

// A line that is no item, and why (UTF-8).
struct ListFileProblem {
  int line;
  std::string what;
};

struct ListFile {
  ListFileEncoding encoding = ListFileEncoding::kUtf8;
  std::vector<ListFileLine> lines;  // every line that is not blank, in the order of the file
  std::vector<ListFileProblem> problems;
  std::string failure;  // the file cannot be read as a list at all (UTF-16); "" otherwise
};

// The lines of a list file. The encoding: UTF-8 when a UTF-8 byte-order mark leads or when the
// whole file is UTF-8, GBK otherwise (a GBK text of Chinese characters is almost never valid
// UTF-8 by chance). Lines end at LF, CR LF or a lone CR; blank lines (ASCII white space only)
// are left out. A UTF-8 line with a character GBK lacks (an emoji, say), and a line of a GBK
// file that is no GBK, is a problem, never an item with "?" in it.
//   read_list_file("\xEF\xBB\xBF代练\r\n\r\nabc\n").lines == {{1, "代练" in GBK}, {3, "abc"}}
ListFile read_list_file(std::string_view bytes);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_LIST_FILE_H_
