/*
 * Accumulates what a replayed chat log produced and prints it for the terminal or as JSON. Each
 * replayed message and its Outcome go through add, which counts messages, replies and removals.
 * For monitored outcomes, add sorts the GBK reply with warning_rule and is_removal_reply to count
 * offences per rule and per member. skipped keeps the log lines that could not be replayed. text
 * and json read these counters afterwards and share members_by_count for the member order.
 */
#include "tool/replay_summary.h"

#include <algorithm>
#include <string_view>

#include "tool/host_platform.h"
#include "tool/json_text.h"
#include "tool/messages.h"
#include "tool/terminal_text.h"

namespace hostsim {
namespace {

// The module's replies, as GBK (this file is compiled with -fexec-charset=GBK).
constexpr std::string_view kKeywordWarning = "[name]你发送了非法内容：";
constexpr std::string_view kWarningMiddle = "已经被警告了";
constexpr std::string_view kRemovalReply = "[name]因为违反群规被踢了";

// The warnings whose rule is an offence kind, with the name the record gives that rule.
struct KindWarning {
  std::string_view start;
  std::string_view rule;
};
// Each start is matched as a prefix of the reply; rule is the name the record uses for that kind.
constexpr KindWarning kKindWarnings[] = {
    {"[name]你发送了本群禁止的链接，", "链接"},
    {"[name]请勿重复发送相同内容，", "复读"},
    {"[name]你发送消息太快了，", "刷屏"},
};

// "1 warning", "2 warnings" (one form in Chinese).
std::string counted(std::size_t count, Msg one, Msg many) {
  // The singular message is used only for exactly 1; 0 takes the plural.
  return say(count == 1 ? one : many, {std::to_string(count)});
}

bool starts_with(std::string_view text, std::string_view start) {
  // substr clamps to the text's length, so a text shorter than start simply compares unequal.
  return text.substr(0, start.size()) == start;
}

}  // namespace

std::string warning_rule(const std::string& raw_reply) {
  // Every warning holds the middle phrase; a reply without it is no warning at all.
  if (raw_reply.find(kWarningMiddle) == std::string::npos) return std::string();
  for (const KindWarning& kind : kKindWarnings) {
    if (starts_with(raw_reply, kind.start)) return std::string(kind.rule);
  }
  if (!starts_with(raw_reply, kKeywordWarning)) return std::string();
  const std::size_t keyword = kKeywordWarning.size();
  // rfind takes the last middle phrase, so a keyword that itself contains the phrase stays whole.
  // A phrase found only inside the prefix yields no rule.
  const std::size_t middle = raw_reply.rfind(kWarningMiddle);
  if (middle < keyword) return std::string();
  return raw_reply.substr(keyword, middle - keyword);
}

// Exact comparison: a reply with any extra text is not the removal reply.
bool is_removal_reply(const std::string& raw_reply) { return raw_reply == kRemovalReply; }

void ReplaySummary::add(const LogMessage& message, const Outcome& outcome) {
  ++messages_;
  if (message.replaced) ++replaced_;
  if (!outcome.reply.empty()) ++replies_;
  removals_ += static_cast<int>(outcome.removals.size());
  // Outcomes outside the monitor add no offences. Their removals still go to the member, whose
  // entry is created only when there are removals to record.
  if (!outcome.monitored) {
    if (!outcome.removals.empty()) {
      member_hits_[{message.group, message.member}].removals +=
          static_cast<int>(outcome.removals.size());
    }
    return;
  }
  const bool warning = !warning_rule(outcome.raw_reply).empty();
  // A reply is a warning or a removal reply, never both, so one message adds at most one offence.
  const bool removal_reply = !warning && is_removal_reply(outcome.raw_reply);
  // A monitored message with no warning, no removal reply and no removal leaves the member table
  // untouched.
  if (!warning && !removal_reply && outcome.removals.empty()) return;
  MemberHits& hits = member_hits_[{message.group, message.member}];
  hits.removals += static_cast<int>(outcome.removals.size());
  // Removals without a warning or removal reply add to the member's removals but not to offences
  // or rule counts.
  if (!warning && !removal_reply) return;
  ++(warning ? warnings_ : removal_replies_);
  ++hits.offences;
  const std::string rule =
      outcome.rule.empty() ? say(Msg::kRuleUnknown) : gbk_to_utf8(outcome.rule);
  ++rule_hits_[rule];
}

std::vector<std::pair<std::pair<std::string, std::string>, ReplaySummary::MemberHits>>
ReplaySummary::members_by_count() const {
  std::vector<std::pair<std::pair<std::string, std::string>, MemberHits>> members(
      member_hits_.begin(), member_hits_.end());
  // Stable: members with equal counts keep the order of their group and number.
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    // More offences first, then more removals.
    if (a.second.offences != b.second.offences) return a.second.offences > b.second.offences;
    return a.second.removals > b.second.removals;
  });
  return members;
}

std::string ReplaySummary::text() const {
  std::string out = say(Msg::kSummaryHeading);
  out += say(Msg::kSummaryMessages, {std::to_string(messages_)});
  if (!skipped_.empty()) {
    out += say(Msg::kSummarySkipped, {counted(skipped_.size(), Msg::kLineOne, Msg::kLineMany)});
  }
  out += "\n";
  if (replaced_ > 0) out += say(Msg::kSummaryReplaced, {std::to_string(replaced_)});
  out += say(Msg::kSummaryReplies, {std::to_string(replies_)});
  out += say(Msg::kSummaryOffences,
             {std::to_string(warnings_ + removal_replies_),
              counted(warnings_, Msg::kWarningOne, Msg::kWarningMany),
              counted(removal_replies_, Msg::kRemovalReplyOne, Msg::kRemovalReplyMany)});
  out += say(Msg::kSummaryRemovals, {std::to_string(removals_)});
  if (!rule_hits_.empty()) {
    out += say(Msg::kSummaryPerRule);
    // The most broken rules first; equal counts keep the order of their names.
    std::vector<std::pair<std::string, int>> rules(rule_hits_.begin(), rule_hits_.end());
    std::stable_sort(rules.begin(), rules.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // At most kRulesShown rules are printed; the number of the rest follows.
    for (std::size_t i = 0; i < rules.size() && i < kRulesShown; ++i) {
      out += "  " + terminal_text(rules[i].first) + ": " + std::to_string(rules[i].second) + "\n";
    }
    if (rules.size() > kRulesShown) {
      out += say(Msg::kSummaryMoreRules, {std::to_string(rules.size() - kRulesShown)});
    }
  }
  const auto members = members_by_count();
  if (!members.empty()) out += say(Msg::kSummaryPerMember);
  for (std::size_t i = 0; i < members.size() && i < kMembersShown; ++i) {
    const auto& [who, hits] = members[i];
    // The member goes into the message before the group.
    out += say(Msg::kSummaryMember,
               {who.second, who.first, counted(hits.offences, Msg::kOffenceOne, Msg::kOffenceMany),
                counted(hits.removals, Msg::kRemovalOne, Msg::kRemovalMany)});
  }
  if (members.size() > kMembersShown) {
    out += say(Msg::kSummaryMoreMembers, {std::to_string(members.size() - kMembersShown)});
  }
  return out;
}

std::string ReplaySummary::json() const {
  std::string out = "{\"messages\": " + std::to_string(messages_);
  out += ", \"replaced\": " + std::to_string(replaced_);
  out += ", \"replies\": " + std::to_string(replies_);
  // offences is the sum of warnings and removal replies, which are also given separately.
  out += ", \"offences\": " + std::to_string(warnings_ + removal_replies_);
  out += ", \"warnings\": " + std::to_string(warnings_);
  out += ", \"removal_replies\": " + std::to_string(removal_replies_);
  out += ", \"removals\": " + std::to_string(removals_);
  // Every rule by the name the record gives it (a keyword, 链接, 复读 or 刷屏).
  out += ", \"keywords\": {";
  const char* comma = "";
  // Rules are listed in map order, by name, not by count.
  for (const auto& [rule, count] : rule_hits_) {
    out += comma + json_string(rule) + ": " + std::to_string(count);
    comma = ", ";
  }
  out += "}, \"members\": [";
  comma = "";
  // Unlike text, json lists every member.
  for (const auto& [who, hits] : members_by_count()) {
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
