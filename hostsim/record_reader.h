// The moderation record as qunguan-host reads it: every month file YYYY-MM.csv in the home's
// 群管日志, oldest first, each line parsed and turned into UTF-8.
#ifndef QUNGUAN_HOSTSIM_RECORD_READER_H_
#define QUNGUAN_HOSTSIM_RECORD_READER_H_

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
  // Why nothing could be read at all (群管日志 is a file, say), UTF-8; empty when the folder was
  // read or does not exist yet.
  std::string failure;
};

// Reads the month files of the record folder in `home` (the folder of 群管.ini, as the platform's
// file functions spell it). Lines older than `since` ("YYYY-MM-DD", "" for all) are left out;
// a line that cannot be read is counted, never fatal. A record folder that is no folder is a
// failure.
RecordLines read_record_lines(const std::string& home, const std::string& since);

// True for "YYYY-MM-DD" with a month 01-12 and a day 01-31.
bool is_day_text(const std::string& text);

}  // namespace hostsim

#endif  // QUNGUAN_HOSTSIM_RECORD_READER_H_
