// The summary of the moderation record that `qunguan-host report` prints, and its page: offences
// (warnings and removals) and removals in total, per day, per rule, per group, and the members
// with the most offences.
#ifndef QUNGUAN_TOOL_RECORD_REPORT_H_
#define QUNGUAN_TOOL_RECORD_REPORT_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tool/record_reader.h"

namespace hostsim {

struct RecordReport {
  int lines = 0;
  int offences = 0;  // 警告 and 踢出 lines
  int removals = 0;  // 踢出 lines
  int save_failures = 0;
  int unreadable = 0;
  std::map<std::string, std::pair<int, int>> per_day;  // "YYYY-MM-DD" -> (offences, removals)
  std::vector<std::pair<std::string, int>> rules;      // offences per rule, most first
  std::vector<std::pair<std::string, int>> groups;     // offences per group, most first
  std::vector<std::pair<std::string, int>> members;    // "group member" -> offences, most first
  std::vector<qunguan::RecordEntry> removal_lines;     // oldest first
  std::string first_day;  // "YYYY-MM-DD" of the oldest line read, "" when there is none
  std::string last_day;   // and of the newest
};

RecordReport make_record_report(const RecordLines& read);

// For the terminal, UTF-8.
std::string record_report_text(const RecordReport& report);

// One self-contained HTML page: no script, no link to anything outside it; the charts are
// inline SVG. `title_note` says what was read (the folder, the first day).
std::string record_report_html(const RecordReport& report, const std::string& title_note);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_RECORD_REPORT_H_
