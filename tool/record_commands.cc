/*
 * Runs the log and report commands on the record folder. parse_record_options turns the words into
 * RecordOptions. run_record_command then checks the options and the folder before show_log or
 * show_report reads the month files through read_record_lines. A command line that names neither
 * command gives back false, so the caller can try its other commands. A wrong command line or an
 * unreachable folder sets status 2 before any month file is read. Notes and unreadable lines go to
 * standard error; the listing, summary and page path go to standard output.
 */
#include "tool/record_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "record/record_line.h"
#include "tool/chat_log.h"
#include "tool/command_line.h"
#include "tool/host_platform.h"
#include "tool/json_text.h"
#include "tool/messages.h"
#include "tool/record_reader.h"
#include "tool/record_report.h"
#include "tool/terminal_text.h"

namespace hostsim {

namespace {

// The parsed command line. An empty command means the words name another command or ask for help,
// and run_record_command answers false for it.
struct RecordOptions {
  std::string command;
  std::string home = ".";
  std::string group;
  std::string member;
  std::string since;
  std::string html;
  bool json = false;
  std::string error;  // what is wrong with the command line, in one line; "" when nothing
};

// Options may come before the command word, so whether an option fits the command is checked only
// after the loop, once the command is known. Errors gather in `error` through `words`.
RecordOptions parse_record_options(int argc, char** argv) {
  RecordOptions options;
  CommandLine words(argc, argv, options.error);
  std::string arg;
  while (words.next(arg)) {
    if (words.home_or_module(arg, options.home, nullptr)) continue;
    if (arg == "--help" || arg == "-h") {
      // An empty result hands --help back to the caller's parser, even when log or report was
      // already named.
      return RecordOptions{};  // the usage, from the tool's own parser
    } else if (options.command.empty() && (arg == "log" || arg == "report")) {
      options.command = arg;
    } else if (options.command.empty() && arg.rfind("-", 0) != 0) {
      return RecordOptions{};  // another command: not ours
    } else if (arg == "--group" || arg == "--member" || arg == "--since" || arg == "--html") {
      // saw_option records the option for the check after the loop; the nested conditional then
      // picks the field that receives its value.
      words.saw_option(arg);
      words.value(arg, arg == "--group"    ? options.group
                       : arg == "--member" ? options.member
                       : arg == "--since"  ? options.since
                                           : options.html);
    } else if (arg == "--json") {
      words.saw_option(arg);
      options.json = true;
    } else if (arg.rfind("-", 0) == 0) {
      // An unrecognised option is only recorded here, so the check below can name it together with
      // the command it does not belong to.
      words.saw_option(arg);
    } else {
      words.fail(say(Msg::kExtraArgument,
                     {arg, options.command.empty() ? "qunguan-host" : options.command}));
    }
  }
  if (options.command.empty()) return options;
  const bool log = options.command == "log";
  // log takes --since, --group, --member and --json; report takes --since, --group and --html. For
  // example, `report --json` fails here with kUnknownOption.
  for (const std::string& option : words.options_seen()) {
    const bool known = option == "--since" || option == "--group" ||
                       (log && (option == "--member" || option == "--json")) ||
                       (!log && option == "--html");
    if (!known) words.fail(say(Msg::kUnknownOption, {option, options.command}));
  }
  // Values are checked only when given; an empty one means no filter.
  if (!options.group.empty() && !is_number(options.group)) {
    words.fail(say(Msg::kNotGroupNumber, {"--group", options.group}));
  }
  if (!options.member.empty() && !is_number(options.member)) {
    words.fail(say(Msg::kNotNumber, {"--member", options.member}));
  }
  if (!options.since.empty() && !is_day_text(options.since)) {
    words.fail(say(Msg::kNotDay, {"--since", options.since}));
  }
  return options;
}

// A column for the CSV the log prints: with a "'" in front where a spreadsheet would read a
// formula (as the month files hold it), control characters written out for the terminal, and
// quoted when it holds a comma or a quote.
std::string csv_column(const std::string& column) {
  const std::string text = terminal_text(qunguan::formula_safe_cell(column));
  // Only a column holding a comma or quote is quoted, and each quote inside is doubled: a"b
  // becomes "a""b" in quotes.
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void report_unreadable(const RecordLines& read) {
  for (const std::string& note : read.notes) write_err(note);
  // The notes, such as month files read as UTF-8, are written even when every line was read.
  if (read.unreadable == 0) return;
  write_err(say(Msg::kRecordUnreadableLines, {std::to_string(read.unreadable)}));
  for (const std::string& problem : read.problems) {
    write_err("  " + terminal_text(problem) + "\n");
  }
}

// A record folder that cannot be read at all is no empty record: the command fails.
bool report_failure(const RecordLines& read) {
  if (read.failure.empty()) return false;
  write_err(say(Msg::kRecordFailure, {read.failure}));
  return true;
}

int show_log(const RecordOptions& options) {
  const RecordLines read = read_record_lines(options.home, options.since);
  // A failure stops the command with status 2 before anything reaches standard output.
  if (report_failure(read)) return 2;
  report_unreadable(read);
  std::string out = options.json ? "[" : u8"时间,群号,QQ号,动作,规则,次数,内容\n";
  // Stays true until an entry is written, so the JSON separator before each object and the closing
  // bracket fit the count.
  bool first = true;
  for (const qunguan::RecordEntry& e : read.entries) {
    if (!options.group.empty() && e.group != options.group) continue;
    if (!options.member.empty() && e.member != options.member) continue;
    if (options.json) {
      out += std::string(first ? "\n" : ",\n") + "  {\"time\": " + json_string(e.time) +
             ", \"group\": " + json_string(e.group) + ", \"member\": " + json_string(e.member) +
             ", \"action\": " + json_string(e.action) + ", \"rule\": " + json_string(e.rule) +
             ", \"count\": " + json_string(e.count) + ", \"content\": " + json_string(e.content);
      // Only a line that says how its hit matched has the two keys.
      if (!e.how.empty()) {
        out += ", \"how\": " + json_string(e.how) + ", \"matched\": " + json_string(e.matched);
      }
      out += "}";
    } else {
      // The rule with what matched and how, as the month file writes it ("代练，谐音：带练").
      const std::string rule =
          e.how.empty() ? e.rule : e.rule + u8"，" + e.how + u8"：" + e.matched;
      out += csv_column(e.time) + "," + csv_column(e.group) + "," + csv_column(e.member) + "," +
             csv_column(e.action) + "," + csv_column(rule) + "," + csv_column(e.count) + "," +
             csv_column(e.content) + "\n";
    }
    first = false;
  }
  // With no matching entry the output is "[]"; with one it is "[", a newline, the indented object,
  // a newline and "]".
  if (options.json) out += first ? "]\n" : "\n]\n";
  write_out(out);
  return 0;
}

int show_report(const RecordOptions& options) {
  RecordLines read = read_record_lines(options.home, options.since);
  if (report_failure(read)) return 2;
  report_unreadable(read);
  if (!options.group.empty()) {
    // One group's lines; the unreadable ones belong to no group and are counted as read.
    std::vector<qunguan::RecordEntry>& entries = read.entries;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const qunguan::RecordEntry& e) { return e.group != options.group; }),
        entries.end());
  }
  // The report is made after the group filter, so its counts cover the kept entries, while
  // read.unreadable still counts lines from every month file.
  const RecordReport report = make_record_report(read);
  write_out(say(Msg::kMonthFilesRead, {std::to_string(read.files)}) + record_report_text(report));
  if (options.html.empty()) return 0;
  std::string note = u8"读取 " + std::to_string(read.files) + u8" 个月份文件";
  if (!options.since.empty()) note += u8"，自 " + options.since + u8" 起";
  if (!options.group.empty()) note += u8"，只含群 " + options.group;
  const std::string page = record_report_html(report, note);
  // Binary mode writes the page bytes unchanged. A failed open and a short write both end with
  // kCannotWrite and status 2.
  std::FILE* file = std::fopen(options.html.c_str(), "wb");
  const bool written =
      file != nullptr && std::fwrite(page.data(), 1, page.size(), file) == page.size();
  if (file != nullptr && std::fclose(file) != 0) return 2;
  if (!written) {
    write_err(say(Msg::kCannotWrite, {path_to_utf8(options.html)}));
    return 2;
  }
  write_out(say(Msg::kReportPage, {path_to_utf8(options.html)}));
  return 0;
}

}  // namespace

bool run_record_command(int argc, char** argv, int& status) {
  const RecordOptions options = parse_record_options(argc, argv);
  if (options.command.empty()) return false;
  if (!options.error.empty()) {
    write_err(say(Msg::kSeeHelp, {options.error}));
    status = 2;
    return true;
  }
  // The folder is checked only after the command line passes, so a wrong line is reported first; a
  // missing folder passes this check.
  if (const std::optional<std::string> problem = record_folder_problem(options.home)) {
    write_err(*problem);
    status = 2;
    return true;
  }
  // show_log and show_report return 0, or 2 when the record or the page cannot be used.
  status = options.command == "log" ? show_log(options) : show_report(options);
  return true;
}

}  // namespace hostsim
