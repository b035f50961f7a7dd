/*
 * Passes one message to the hosted module and gathers what came of it. send routes the text by the
 * module's own description, calls the chosen export and works out the keyword for monitored
 * messages. It then fills the sender into the reply and collects the removal lines the host log
 * yielded after the call. describe_outcome turns an outcome into UTF-8 lines for the terminal.
 */
#include "hostsim/session.h"

#include "filter/keyword_matcher.h"
#include "hostsim/replay_summary.h"
#include "store/profile_store.h"
#include "store/store.h"

namespace hostsim {

Session::Session(HostedModule& hosted)
    : hosted_(hosted),
      routes_(Routes::from_description(hosted.module.info())),
      removals_(hosted.removal_log),
      store_path_(qunguan::make_text(hosted.store_path)) {}

Outcome Session::send(const std::string& group, const std::string& member,
                      const std::string& text) {
  Outcome outcome;
  const RoutedMessage routed = routes_.route(text);
  // Text that no route takes gives an empty outcome, and the module is not called.
  if (routed.route == nullptr) return outcome;
  // Only routes without a command word count as monitored.
  outcome.monitored = routed.route->command_word.empty();
  outcome.raw_reply =
      hosted_.module.command(routed.route->export_name.c_str(), routed.content, group, member);
  if (outcome.monitored) {
    // A warning names the keyword; a removal reply does not, and the list it was found in is
    // read once the reply is there (a removal writes no keyword list). Clean messages read
    // nothing.
    outcome.keyword = warned_keyword(outcome.raw_reply);
    if (outcome.keyword.empty() && is_removal_reply(outcome.raw_reply)) {
      // The group's keyword list is read from the store after the module has replied, and it is
      // scanned for the first keyword the message contains.
      const qunguan::GbkText list = files_.read(store_path_, group, qunguan::kKeywordKey);
      outcome.keyword =
          std::string(qunguan::first_keyword_by_scan(list, text, qunguan::value_may_be_cut(list)));
    }
  }
  outcome.reply = fill_name(outcome.raw_reply, member);
  // Each non-empty line of what take_new_lines returns becomes one removal; blank lines are
  // dropped.
  const std::string kicked = removals_.take_new_lines();
  for (std::size_t start = 0; start < kicked.size();) {
    std::size_t end = kicked.find('\n', start);
    if (end == std::string::npos) end = kicked.size();
    if (end > start) outcome.removals.push_back(kicked.substr(start, end - start));
    start = end + 1;
  }
  return outcome;
}

std::string describe_outcome(const std::string& group, const std::string& member,
                             const std::string& text, const Outcome& outcome, bool echo_message) {
  std::string lines;
  if (echo_message) lines += "[" + group + "] " + member + ": " + gbk_to_utf8(text) + "\n";
  if (!outcome.reply.empty()) lines += "  bot: " + gbk_to_utf8(outcome.reply) + "\n";
  for (const std::string& removal : outcome.removals) {
    lines += "  host removes: " + gbk_to_utf8(removal) + "\n";
  }
  return lines;
}

}  // namespace hostsim
