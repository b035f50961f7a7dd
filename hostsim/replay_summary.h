// What a replayed chat log came to: messages, replies, offences (warnings and removal replies of
// the keyword monitor), removals, and the hits per keyword and per member.
#ifndef QUNGUAN_HOSTSIM_REPLAY_SUMMARY_H_
#define QUNGUAN_HOSTSIM_REPLAY_SUMMARY_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/chat_log.h"
#include "hostsim/session.h"

namespace hostsim {

class ReplaySummary {
 public:
  void add(const LogMessage& message, const Outcome& outcome);
  void skipped(const LogProblem& problem) { skipped_.push_back(problem); }

  // The summary for the terminal, UTF-8.
  std::string text() const;
  // The summary as one JSON object, UTF-8.
  std::string json() const;

 private:
  struct MemberHits {
    int offences = 0;
    int removals = 0;
  };
  int messages_ = 0;
  int replies_ = 0;
  int warnings_ = 0;
  int removal_replies_ = 0;
  int removals_ = 0;
  std::map<std::string, int> keyword_hits_;                                // keyword in UTF-8
  std::map<std::pair<std::string, std::string>, MemberHits> member_hits_;  // (group, member)
  std::vector<LogProblem> skipped_;
};

// The keyword named by a warning reply of the keyword monitor (GBK), "" when the reply is no
// warning.  warned_keyword("[name]你发送了非法内容：广告已经被警告了1次，…") == "广告".
std::string warned_keyword(const std::string& raw_reply);

// True when the reply is the keyword monitor's removal reply.
bool is_removal_reply(const std::string& raw_reply);

}  // namespace hostsim

#endif  // QUNGUAN_HOSTSIM_REPLAY_SUMMARY_H_
