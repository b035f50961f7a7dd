// The moderation record as qunguan-host reads it: every month file YYYY-MM.csv in the home's
// 群管日志, oldest first, each line parsed and turned into UTF-8.
#ifndef QUNGUAN_TOOL_RECORD_READER_H_
#define QUNGUAN_TOOL_RECORD_READER_H_

#include <optional>
#include <string>
#include <vector>

#include "record/record_line.h"

namespace hostsim {

// What the month files hold. Texts are UTF-8.
struct RecordLines {
  std::vector<qunguan::RecordEntry> entries;  // oldest first
  int files = 0;                              // month files read
  int unreadable = 0;                         // lines that are neither a header nor a record
  std::vector<std::string> problems;          // "2026-12.csv:7: ..." for the first few of them
  std::vector<std::string> notes;             // what else the operator should know, a line each
  // Why nothing could be read at all (群管日志 is a file, say), UTF-8; empty when the folder was
  // read or does not exist yet.
  std::string failure;
};

// Reads the month files of the record folder in `home` (the folder of 群管.ini, as the platform's
// file functions spell it). Lines older than `since` ("YYYY-MM-DD", "" for all) are left out;
// a line that cannot be read is counted, never fatal: one that is no record line, or whose time
// is no date and time of the calendar, or whose group or member is no number. A month file saved
// as UTF-8 (by a spreadsheet program, say) is read as UTF-8, and named among the problems. A record
// folder that is no folder is a failure.
RecordLines read_record_lines(const std::string& home, const std::string& since);

// What keeps the record folder in `home` from being read (UTF-8, one line, in the operator's
// language), or nothing when it can be read or is not there (no record yet).
std::optional<std::string> record_folder_problem(const std::string& home);

// True for "YYYY-MM-DD" that names a day of the calendar.
bool is_day_text(const std::string& text);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_RECORD_READER_H_
