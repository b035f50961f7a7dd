#include "tool/session.h"

#include <fstream>

#include "record/record_file.h"
#include "record/record_line.h"
#include "tool/messages.h"
#include "tool/replay_summary.h"
#include "tool/terminal_text.h"
#include "utility/local_date.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

// The rule of the last line of the current month file when it is the removal of `member` in
// `group`; "" otherwise. Only the file's end is read: the line was appended during the message
// just sent, and month files grow long.
std::string removal_rule(const std::string& folder, const std::string& group,
                         const std::string& member) {
  const qunguan::LocalDateTime now = qunguan::local_date_time_now();
  std::ifstream in(
      folder + qunguan::kPathSeparator + qunguan::record_file_name(now.year, now.month),
      std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  constexpr std::streamoff kTail = 4096;  // a line holds at most a few hundred bytes
  const std::streamoff size = in.tellg();
  in.seekg(size > kTail ? size - kTail : 0);
  std::string tail(static_cast<std::size_t>(std::min(size, kTail)), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<std::size_t>(in.gcount()));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  const std::size_t start = tail.rfind('\n');
  const std::string_view line =
      std::string_view(tail).substr(start == std::string::npos ? 0 : start + 1);
  const std::optional<qunguan::RecordEntry> entry = qunguan::parse_record_line(line);
  if (!entry || entry->action != qunguan::kActionRemoval || entry->group != group ||
      entry->member != member) {
    return std::string();
  }
  return entry->rule;
}

}  // namespace

Session::Session(HostedModule& hosted)
    : hosted_(hosted),
      routes_(Routes::from_description(hosted.module.info())),
      removals_(hosted.removal_log),
      // The folder by plain string work: a GBK path on Windows is no std::filesystem path.
      record_folder_(hosted.store_path.substr(0, hosted.store_path.find_last_of(
                                                     std::string("/") + qunguan::kPathSeparator)) +
                     qunguan::kPathSeparator + qunguan::kRecordFolderName) {}

Outcome Session::send(const std::string& group, const std::string& member,
                      const std::string& text) {
  Outcome outcome;
  const RoutedMessage routed = routes_.route(text);
  if (routed.route == nullptr) return outcome;
  outcome.monitored = routed.route->command_word.empty();
  outcome.raw_reply =
      hosted_.module.command(routed.route->export_name.c_str(), routed.content, group, member);
  if (outcome.monitored) {
    // A warning names its rule; a removal reply does not, and the record's line of the removal
    // is read once the reply is there. Clean messages read nothing.
    outcome.rule = warning_rule(outcome.raw_reply);
    if (outcome.rule.empty() && is_removal_reply(outcome.raw_reply)) {
      outcome.rule = removal_rule(record_folder_, group, member);
    }
  }
  outcome.reply = fill_name(outcome.raw_reply, member);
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
  // A member's message, and a reply that quotes a hand-written keyword, may hold control
  // characters, which the terminal would obey.
  if (echo_message) {
    lines += "[" + group + "] " + member + ": " + terminal_text(gbk_to_utf8(text)) + "\n";
  }
  if (!outcome.reply.empty()) {
    lines += say(Msg::kBotSays, {terminal_text(gbk_to_utf8(outcome.reply))});
  }
  for (const std::string& removal : outcome.removals) {
    lines += say(Msg::kHostRemoves, {terminal_text(gbk_to_utf8(removal))});
  }
  return lines;
}

}  // namespace hostsim
