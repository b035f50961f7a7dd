// A group chat with the hosted module: each message routed as the host routes it, the reply as
// the group sees it, and the removals the module asked the host for during that message.
#ifndef QUNGUAN_TOOL_SESSION_H_
#define QUNGUAN_TOOL_SESSION_H_

#include <string>
#include <vector>

#include "tool/chat_player.h"
#include "tool/host_platform.h"
#include "tool/routes.h"

namespace hostsim {

// What happened to one message. Texts are GBK.
struct Outcome {
  bool monitored = false;  // went to the block without a command word (the keyword monitor)
  std::string raw_reply;   // as the module returned it, "[name]" unfilled; "" for none
  std::string reply;       // as the group sees it
  std::vector<std::string> removals;  // "group member", one per call of api_kick_group
  // For a monitored message that offended, the rule it broke as the record names it: the
  // keyword, or 链接, 复读 or 刷屏. A warning names its rule; for a removal reply the rule is
  // the one of the removal's line in the record ("" when the record is switched off).
  std::string rule;
};

class Session {
 public:
  // Reads the module's description to learn its routes.
  explicit Session(HostedModule& hosted);

  const Routes& routes() const { return routes_; }

  // Sends one message from `member` in `group` (all GBK).
  Outcome send(const std::string& group, const std::string& member, const std::string& text);

 private:
  HostedModule& hosted_;
  Routes routes_;
  FileRemovalLog removals_;
  std::string record_folder_;  // 群管日志 beside the store
};

// The chat lines printed for a message and its outcome, in UTF-8, control characters shown as
// escapes (terminal_text.h):
//   [group] member: text
//     bot: reply
//     host removes: group member
std::string describe_outcome(const std::string& group, const std::string& member,
                             const std::string& text, const Outcome& outcome, bool echo_message);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_SESSION_H_
