/*
 * Splits a UTF-8 log into lines, converts each line to GBK and cuts it at its first two tabs into
 * group, member and text. A bad line becomes a LogProblem and parsing goes on, so one log yields
 * both lists.
 */
#include "hostsim/chat_log.h"

#include "hostsim/host_platform.h"

namespace hostsim {

// Empty is rejected, so an empty field between two tabs, as in "\t\ttext", fails the check.
bool is_number(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool line_to_gbk(std::string_view utf8_line, std::string& gbk, std::string& problem) {
  std::optional<std::string> converted = utf8_to_gbk(utf8_line);
  if (!converted) {
    problem = "cannot be converted to GBK (not UTF-8, or a character GBK does not have)";
    return false;
  }
  gbk = std::move(*converted);
  return true;
}

ChatLog parse_chat_log(std::string_view utf8) {
  ChatLog log;
  int number = 0;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // When no newline is left, the last line is consumed whole.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    ++number;
    // The CR is stripped before the blank check, so a line holding only "\r" counts as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    std::string gbk;
    std::string problem;
    if (!line_to_gbk(line, gbk, problem)) {
      log.problems.push_back(LogProblem{number, problem});
      continue;
    }
    // Tabs are single bytes below 0x40, never part of a two-byte GBK character.
    const std::size_t first_tab = gbk.find('\t');
    const std::size_t second_tab =
        first_tab == std::string::npos ? std::string::npos : gbk.find('\t', first_tab + 1);
    if (second_tab == std::string::npos) {
      log.problems.push_back(LogProblem{number, "expected group<TAB>member<TAB>text"});
      continue;
    }
    // The text runs to the end of the line and keeps any further tabs: "10001\t20002\thi\tyou"
    // gives text "hi\tyou".
    LogMessage message{number, gbk.substr(0, first_tab),
                       gbk.substr(first_tab + 1, second_tab - first_tab - 1),
                       gbk.substr(second_tab + 1)};
    // The check runs on the GBK bytes; ASCII digits are the same bytes as in UTF-8.
    if (!is_number(message.group) || !is_number(message.member)) {
      log.problems.push_back(
          LogProblem{number, "the group and the member must be QQ numbers (digits 0-9)"});
      continue;
    }
    log.messages.push_back(std::move(message));
  }
  return log;
}

}  // namespace hostsim
