/*
 * Counts what each replayed message led to and renders the totals as terminal text or as one JSON
 * object. add is called once per message with the session's outcome. It counts replies and host
 * removals for every message. It counts an offence only for a monitored message whose raw reply is
 * a warning or the removal reply, and credits that offence to the keyword and to the sending
 * member. The module's replies are matched by their GBK texts, and keywords are converted to UTF-8
 * before they become keys.
 */
#include "hostsim/replay_summary.h"

#include "hostsim/host_platform.h"
#include "hostsim/json_text.h"

namespace hostsim {
namespace {

// The module's replies, as GBK (this file is compiled with -fexec-charset=GBK).
constexpr std::string_view kWarningStart = "你发送了非法内容：";
constexpr std::string_view kWarningMiddle = "已经被警告了";
constexpr std::string_view kRemovalReply = "[name]因为违反群规被踢了";

// plural(1, "line", "lines") gives "1 line"; plural(0, ...) gives "0 lines".
std::string plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string warned_keyword(const std::string& raw_reply) {
  const std::size_t start = raw_reply.find(kWarningStart);
  if (start == std::string::npos) return std::string();
  const std::size_t keyword = start + kWarningStart.size();
  const std::size_t middle = raw_reply.rfind(kWarningMiddle);
  // rfind takes the last occurrence of the middle text, so a keyword that itself contains that
  // text stays whole; a middle text found before the keyword's start means the reply is no
  // warning.
  if (middle == std::string::npos || middle < keyword) return std::string();
  return raw_reply.substr(keyword, middle - keyword);
}

bool is_removal_reply(const std::string& raw_reply) { return raw_reply == kRemovalReply; }

void ReplaySummary::add(const LogMessage& message, const Outcome& outcome) {
  ++messages_;
  if (!outcome.reply.empty()) ++replies_;
  removals_ += static_cast<int>(outcome.removals.size());
  // operator[] creates an entry for every sender, which is why text and json skip members with no
  // hits.
  MemberHits& hits = member_hits_[{message.group, message.member}];
  hits.removals += static_cast<int>(outcome.removals.size());
  // Removals are added before this return, so commands and unmonitored messages still count host
  // removals.
  if (!outcome.monitored) return;
  std::string keyword = warned_keyword(outcome.raw_reply);
  if (!keyword.empty()) {
    ++warnings_;
  } else if (is_removal_reply(outcome.raw_reply)) {
    ++removal_replies_;
    // The removal reply names no keyword, so the keyword the session found in the keyword list is
    // used.
    keyword = outcome.keyword;
  } else {
    return;
  }
  ++hits.offences;
  // A keyword the session could not find is empty and is counted under the empty key.
  ++keyword_hits_[gbk_to_utf8(keyword)];
}

std::string ReplaySummary::text() const {
  std::string out = "== Summary\n";
  out += "messages: " + std::to_string(messages_);
  if (!skipped_.empty())
    out += " (" + plural(static_cast<int>(skipped_.size()), "line", "lines") + " skipped)";
  out += "\nreplies: " + std::to_string(replies_) + "\n";
  // Offences are warnings plus removal replies: 3 warnings and 1 removal reply print "offences: 4
  // (3 warnings, 1 removal reply)".
  out += "offences: " + std::to_string(warnings_ + removal_replies_) + " (" +
         plural(warnings_, "warning", "warnings") + ", " +
         plural(removal_replies_, "removal reply", "removal replies") + ")\n";
  out += "removals: " + std::to_string(removals_) + "\n";
  if (!keyword_hits_.empty()) {
    out += "hits per keyword:\n";
    for (const auto& [keyword, count] : keyword_hits_) {
      out += "  " + keyword + ": " + std::to_string(count) + "\n";
    }
  }
  bool header = false;
  for (const auto& [who, hits] : member_hits_) {
    if (hits.offences == 0 && hits.removals == 0) continue;
    if (!header) out += "hits per member:\n";
    header = true;
    out += "  " + who.second + " in group " + who.first + ": " +
           plural(hits.offences, "offence", "offences") + ", " +
           plural(hits.removals, "removal", "removals") + "\n";
  }
  return out;
}

std::string ReplaySummary::json() const {
  std::string out = "{\"messages\": " + std::to_string(messages_);
  out += ", \"replies\": " + std::to_string(replies_);
  out += ", \"offences\": " + std::to_string(warnings_ + removal_replies_);
  out += ", \"warnings\": " + std::to_string(warnings_);
  out += ", \"removal_replies\": " + std::to_string(removal_replies_);
  out += ", \"removals\": " + std::to_string(removals_);
  out += ", \"keywords\": {";
  // comma is empty before the first item and ", " after it, so no separator leads or trails; every
  // text value goes through json_string.
  const char* comma = "";
  for (const auto& [keyword, count] : keyword_hits_) {
    out += comma + json_string(keyword) + ": " + std::to_string(count);
    comma = ", ";
  }
  out += "}, \"members\": [";
  comma = "";
  for (const auto& [who, hits] : member_hits_) {
    if (hits.offences == 0 && hits.removals == 0) continue;
    out += comma;
    out += "{\"group\": " + json_string(who.first) + ", \"member\": " + json_string(who.second) +
           ", \"offences\": " + std::to_string(hits.offences) +
           ", \"removals\": " + std::to_string(hits.removals) + "}";
    comma = ", ";
  }
  out += "], \"skipped\": [";
  comma = "";
  for (const LogProblem& problem : skipped_) {
    out += comma;
    out += "{\"line\": " + std::to_string(problem.line) +
           ", \"problem\": " + json_string(problem.what) + "}";
    comma = ", ";
  }
  return out + "]}\n";
}

}  // namespace hostsim
