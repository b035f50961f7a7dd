// qunguan-host's commands on the moderation record in the home's 群管日志:
//   log [--group N] [--member N] [--since YYYY-MM-DD] [--json]
//       the matching lines, oldest first, in UTF-8 (CSV with its header row, or a JSON array);
//   report [--since YYYY-MM-DD] [--html FILE]
//       the summary in the terminal and, with --html, the report page written to FILE.
// Both read the files directly; no module is loaded. Exit status 0, or 2 for a wrong command line
// or a page that cannot be written.
#ifndef QUNGUAN_TOOL_RECORD_COMMANDS_H_
#define QUNGUAN_TOOL_RECORD_COMMANDS_H_

namespace hostsim {

// Runs `log` or `report` when the command line names one (after any --home DIR and --module
// FILE), setting `status`; false when the command is another one.
bool run_record_command(int argc, char** argv, int& status);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_RECORD_COMMANDS_H_
