/*
 * Turns a UTF-8 chat log into GBK messages and a list of skipped lines. parse_chat_log splits the
 * text into lines and converts each one through line_to_gbk. That function converts the whole line
 * at once, or one character at a time when the whole line will not convert. parse_chat_log then
 * takes off an optional leading time and splits group, member and text at the next two tabs. It
 * checks that group and member are numbers and that each message agrees with the first about
 * having a time. When most lines fail as UTF-8, reads_as_gbk judges whether the file looks like
 * GBK or like no text.
 */
#include "tool/chat_log.h"

#include "tool/host_platform.h"
#include "tool/log_time.h"
#include "tool/messages.h"

namespace hostsim {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True when the bytes are two-byte GBK characters and ASCII throughout.
bool reads_as_gbk(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) continue;
    // 0x80 and 0xFF start no two-byte character, and a high byte at the very end has no second
    // byte.
    if (c == 0x80 || c == 0xFF || i + 1 >= line.size()) return false;
    const unsigned char next = static_cast<unsigned char>(line[++i]);
    // The second byte of a pair must lie in 0x40..0xFE and must not be 0x7F.
    if (next < 0x40 || next == 0x7F || next == 0xFF) return false;
  }
  return true;
}

// The length of the well-formed UTF-8 character at the start of `text` (no overlong form, no
// surrogate, nothing past U+10FFFF); 0 when there is none.
std::size_t utf8_character_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 the second byte starts at A0, or the form would be overlong; after ED it stops at
    // 9F, or it would encode a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0 the second byte starts at 90, so no form is overlong; after F4 it stops at 8F, so
    // the value stays at or below U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A character cut short by the end of the text is no character: a lone E4 gives 0.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool is_number(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool has_control_bytes(std::string_view text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
  }
  return false;
}

bool line_to_gbk(std::string_view utf8_line, std::string& gbk, bool& replaced,
                 std::string& problem) {
  replaced = false;
  if (std::optional<std::string> converted = utf8_to_gbk(utf8_line)) {
    gbk = std::move(*converted);
    return true;
  }
  // One character at a time: the ones GBK lacks become "?".
  std::string out;
  while (!utf8_line.empty()) {
    const std::size_t length = utf8_character_length(utf8_line);
    // A byte that starts no well-formed character fails the whole line, and `gbk` is left
    // unassigned.
    if (length == 0) {
      problem = say(Msg::kNotUtf8);
      return false;
    }
    if (std::optional<std::string> converted = utf8_to_gbk(utf8_line.substr(0, length))) {
      out += *converted;
    } else {
      out += '?';
      replaced = true;
    }
    utf8_line.remove_prefix(length);
  }
  gbk = std::move(out);
  return true;
}

ChatLog parse_chat_log(std::string_view utf8) {
  ChatLog log;
  // The mark is passed over only at the very start of the text.
  if (utf8.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    utf8.remove_prefix(kUtf8ByteOrderMark.size());
  }
  int number = 0;
  int not_utf8 = 0;
  int gbk_lines = 0;
  int lines = 0;
  std::optional<bool> timed;  // what the first message said
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // Without a final newline, the last line runs to the end of the text and the rest is used up.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    // Every physical line is counted, blank and comment lines too, so each problem names the line
    // as the file shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    ++lines;

    std::string gbk;
    std::string problem;
    bool replaced = false;
    if (!line_to_gbk(line, gbk, replaced, problem)) {
      ++not_utf8;
      // Only lines that fail as UTF-8 are tested as GBK; a control byte marks the line as no text.
      if (reads_as_gbk(line) && !has_control_bytes(line)) ++gbk_lines;
      log.problems.push_back(LogProblem{number, problem});
      continue;
    }
    // Tabs are single bytes below 0x40, never part of a two-byte GBK character.
    std::optional<std::int64_t> time_ms;
    // A time is looked for only when the part before the first tab looks like one; otherwise the
    // line is read as untimed.
    if (const std::size_t tab = gbk.find('\t');
        tab != std::string::npos && looks_like_time(std::string_view(gbk).substr(0, tab))) {
      time_ms = parse_log_time(std::string_view(gbk).substr(0, tab));
      if (!time_ms) {
        log.problems.push_back(LogProblem{number, say(Msg::kBadTime)});
        continue;
      }
      // The time and its tab go, so the rest splits like an untimed line.
      gbk.erase(0, tab + 1);
    }
    const std::size_t first_tab = gbk.find('\t');
    const std::size_t second_tab =
        first_tab == std::string::npos ? std::string::npos : gbk.find('\t', first_tab + 1);
    if (second_tab == std::string::npos) {
      log.problems.push_back(LogProblem{number, say(Msg::kNoTabs)});
      continue;
    }
    // The text is everything after the second tab, tabs included; time_ms is filled only after the
    // timing check passes.
    LogMessage message{number,
                       gbk.substr(0, first_tab),
                       gbk.substr(first_tab + 1, second_tab - first_tab - 1),
                       gbk.substr(second_tab + 1),
                       std::nullopt,
                       replaced};
    if (!is_number(message.group) || !is_number(message.member)) {
      log.problems.push_back(LogProblem{number, say(Msg::kNotNumbers)});
      continue;
    }
    // The first message that passes every other check fixes `timed`; lines skipped earlier do not
    // count.
    if (!timed) timed = time_ms.has_value();
    if (*timed != time_ms.has_value()) {
      log.problems.push_back(LogProblem{number, say(*timed ? Msg::kNoTime : Msg::kTimeInUntimed)});
      continue;
    }
    message.time_ms = time_ms;
    log.messages.push_back(std::move(message));
  }
  // Most lines skipped as not UTF-8: the file as a whole was saved in another encoding, or is
  // no text at all.
  if (lines > 0 && not_utf8 * 2 > lines) {
    // For example, 10 lines with 6 failing gives 12 > 10; if 4 of those read as GBK, 8 > 6 gives
    // kGbk.
    log.encoding = gbk_lines * 2 > not_utf8 ? LogEncoding::kGbk : LogEncoding::kBinary;
  }
  // A log with no accepted message counts as untimed.
  log.timed = timed.value_or(false);
  return log;
}

}  // namespace hostsim
