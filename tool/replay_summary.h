// What a replayed chat log came to: messages (and how many of them held characters GBK lacks,
// sent with "?" in their place), replies, offences of every kind (the warnings and removal
// replies of the keyword monitor: keyword, link, repeat and flood), removals, and the offences
// per rule and per member.
#ifndef QUNGUAN_TOOL_REPLAY_SUMMARY_H_
#define QUNGUAN_TOOL_REPLAY_SUMMARY_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tool/chat_log.h"
#include "tool/session.h"

namespace hostsim {

class ReplaySummary {
 public:
  // The terminal summary lists this many members, the most offences first, and counts the rest.
  static constexpr std::size_t kMembersShown = 20;
  // And this many rules, the most broken first.
  static constexpr std::size_t kRulesShown = 20;

  void add(const LogMessage& message, const Outcome& outcome);
  void skipped(const LogProblem& problem) { skipped_.push_back(problem); }

  // The summary for the terminal, UTF-8, in the operator's language.
  std::string text() const;
  // The summary as one JSON object, UTF-8, every member listed.
  std::string json() const;

 private:
  struct MemberHits {
    int offences = 0;
    int removals = 0;
  };
  // (group, member) with their hits, the most offences (then removals) first.
  std::vector<std::pair<std::pair<std::string, std::string>, MemberHits>> members_by_count() const;

  int messages_ = 0;
  int replies_ = 0;
  int warnings_ = 0;
  int removal_replies_ = 0;
  int removals_ = 0;
  int replaced_ = 0;                      // messages in which characters GBK lacks became "?"
  std::map<std::string, int> rule_hits_;  // every rule, in UTF-8
  std::map<std::pair<std::string, std::string>, MemberHits> member_hits_;  // (group, member)
  std::vector<LogProblem> skipped_;
};

// The rule named by a warning reply of the keyword monitor (GBK): the keyword of a keyword
// warning, or 链接, 复读 or 刷屏; "" when the reply is no warning.
//   warning_rule("[name]你发送了非法内容：广告已经被警告了1次，…") == "广告"
//   warning_rule("[name]你发送消息太快了，已经被警告了1次，…") == "刷屏"
std::string warning_rule(const std::string& raw_reply);

// True when the reply is the keyword monitor's removal reply.
bool is_removal_reply(const std::string& raw_reply);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_REPLAY_SUMMARY_H_
