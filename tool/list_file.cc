/*
 * Splits an operator's list file into numbered lines in GBK. It picks one encoding for the whole
 * file from its byte-order mark and its bytes, then files each non-blank line as an item or as a
 * problem with its reason.
 */
#include "tool/list_file.h"

#include <optional>

#include "text/ascii_trim.h"
#include "text/gbk_text.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "tool/profile_scan.h"

namespace hostsim {

ListFile read_list_file(std::string_view bytes) {
  ListFile file;
  // A UTF-16 mark in either byte order ends the read: no line is split and only failure is set.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    file.failure = say(Msg::kListFileUtf16);
    return file;
  }
  bool bom = false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    bom = true;
  }
  bool multibyte = false;
  file.encoding =
      bom || is_valid_utf8(bytes, multibyte) ? ListFileEncoding::kUtf8 : ListFileEncoding::kGbk;
  int number = 0;
  while (!bytes.empty()) {
    std::size_t end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end != std::string_view::npos && bytes[end] == '\r' && next < bytes.size() &&
        bytes[next] == '\n') {
      ++next;
    }
    bytes.remove_prefix(next);
    // Counted before the blank test, so numbers match the file's own lines.
    ++number;
    if (qunguan::trim_ascii_space(line).empty()) continue;
    if (file.encoding == ListFileEncoding::kGbk) {
      if (qunguan::is_valid_gbk(line)) {
        file.lines.push_back({number, std::string(line)});
      } else {
        file.problems.push_back({number, say(Msg::kListLineNotGbk)});
      }
      continue;
    }
    if (std::optional<std::string> gbk = utf8_to_gbk(line)) {
      file.lines.push_back({number, std::move(*gbk)});
    } else {
      // A file that starts with a mark may still hold lines that are no UTF-8.
      bool any = false;
      // A valid UTF-8 line holding a character GBK lacks gets a different message from a line
      // whose bytes are no UTF-8.
      file.problems.push_back(
          {number, say(is_valid_utf8(line, any) ? Msg::kListLineNoGbkForm : Msg::kNotUtf8)});
    }
  }
  return file;
}

}  // namespace hostsim
