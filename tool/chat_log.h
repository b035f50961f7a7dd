// A chat log as the operator writes or exports it: UTF-8, one message a line as
// group<TAB>member<TAB>text (the text may hold further tabs), or with the message's time in
// front as time<TAB>group<TAB>member<TAB>text (log_time.h). The first message decides whether
// the log has times; a line of the other form is skipped. Blank lines and lines that begin
// with "#" are left out. Lines are numbered from 1; CR before LF is part of the line end. A
// UTF-8 byte-order mark before line 1 is passed over.
#ifndef QUNGUAN_TOOL_CHAT_LOG_H_
#define QUNGUAN_TOOL_CHAT_LOG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

struct LogMessage {
  int line;
  std::string group;                    // decimal digits
  std::string member;                   // decimal digits
  std::string text;                     // GBK
  std::optional<std::int64_t> time_ms;  // in a log with times: parse_log_time of its time
  bool replaced = false;                // characters GBK lacks became "?" in `text`
};

// A line that was skipped, and why (UTF-8).
struct LogProblem {
  int line;
  std::string what;
};

// What the skipped lines suggest about the whole file.
enum class LogEncoding {
  kUtf8,    // as expected (or too few skipped lines to tell)
  kGbk,     // most lines were skipped as not UTF-8, and they read as GBK: saved as ANSI
  kBinary,  // most lines were skipped and are no text at all
};

struct ChatLog {
  std::vector<LogMessage> messages;
  std::vector<LogProblem> problems;
  LogEncoding encoding = LogEncoding::kUtf8;
  bool timed = false;  // every message has its time
};

// The messages of a log, and the lines skipped: a line that is no UTF-8, one
// without two tabs (after the time), one whose group or member is not a decimal number, one
// whose time is no real moment, and one with a time in a log without or the other way round.
ChatLog parse_chat_log(std::string_view utf8);

// One line of a log or a chat script in GBK. A character GBK lacks (an emoji, say) becomes "?",
// as a host's conversion of a message makes it, and `replaced` is set; false (and `problem`
// set) when the line is no UTF-8.
//   "代练😀" -> "代练?" (in GBK), replaced
bool line_to_gbk(std::string_view utf8_line, std::string& gbk, bool& replaced,
                 std::string& problem);

// True for a non-empty run of ASCII digits.
bool is_number(std::string_view text);

// True when the text holds a control byte (below 0x20 other than TAB, or 0x7F): the remains of
// a key that no line editing took, which must not be sent as part of a message.
bool has_control_bytes(std::string_view text);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_CHAT_LOG_H_
