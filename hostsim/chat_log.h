// A chat log as the operator writes or exports it: UTF-8, one message a line as
// group<TAB>member<TAB>text (the text may hold further tabs). Blank lines and lines that begin
// with "#" are left out. Lines are numbered from 1; CR before LF is part of the line end.
#ifndef QUNGUAN_HOSTSIM_CHAT_LOG_H_
#define QUNGUAN_HOSTSIM_CHAT_LOG_H_

#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

struct LogMessage {
  int line;
  std::string group;   // decimal digits
  std::string member;  // decimal digits
  std::string text;    // GBK
};

// A line that was skipped, and why (UTF-8).
struct LogProblem {
  int line;
  std::string what;
};

struct ChatLog {
  std::vector<LogMessage> messages;
  std::vector<LogProblem> problems;
};

// The messages of a log, and the lines skipped: a line that cannot be converted to GBK, one
// without two tabs, or one whose group or member is not a decimal number.
ChatLog parse_chat_log(std::string_view utf8);

// One line of a log or a chat script, converted: false (and `problem` set) when it cannot be.
bool line_to_gbk(std::string_view utf8_line, std::string& gbk, std::string& problem);

// True for a non-empty run of ASCII digits.
bool is_number(std::string_view text);

}  // namespace hostsim

#endif  // QUNGUAN_HOSTSIM_CHAT_LOG_H_
