/*
 * Tallies the moderation record lines that were read into a RecordReport, and renders that report
 * as terminal text. make_record_report walks each entry once. It counts lines and save failures,
 * keeps the date range, and counts offences per day, rule, group and member. The per-rule,
 * per-group and per-member counts go into maps, which ranked turns into most-first lists.
 * record_report_text prints the totals and then the first ten of each list through append_top.
 */
#include "tool/record_report.h"

#include <algorithm>

#include "tool/messages.h"
#include "tool/terminal_text.h"

namespace hostsim {
namespace {

constexpr std::size_t kTopShown = 10;

// Most first, then by name.
std::vector<std::pair<std::string, int>> ranked(const std::map<std::string, int>& counts) {
  std::vector<std::pair<std::string, int>> list(counts.begin(), counts.end());
  // Sorts on the count alone. The map already iterates by name and the sort is stable, so equal
  // counts stay in name order: {b:2, a:2, c:5} gives c, a, b.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return list;
}

void append_top(std::string& text, Msg title,
                const std::vector<std::pair<std::string, int>>& list) {
  text += say(title);
  if (list.empty()) text += say(Msg::kReportNone);
  for (std::size_t i = 0; i < list.size() && i < kTopShown; ++i) {
    text += "  " + std::to_string(list[i].second) + "  " + terminal_text(list[i].first) + "\n";
  }
}

}  // namespace

RecordReport make_record_report(const RecordLines& read) {
  RecordReport report;
  report.unreadable = read.unreadable;
  std::map<std::string, int> rules, groups, members;
  for (const qunguan::RecordEntry& entry : read.entries) {
    ++report.lines;
    const std::string date = entry.time.substr(0, 10);
    // The day is the first 10 characters of the entry's time. An empty first_day means no day has
    // been seen yet.
    if (report.first_day.empty() || date < report.first_day) report.first_day = date;
    if (date > report.last_day) report.last_day = date;
    const bool removal = entry.action == u8"踢出";
    const bool offence = removal || entry.action == u8"警告";
    if (entry.action == u8"保存失败") ++report.save_failures;
    if (!offence) continue;
    ++report.offences;
    std::pair<int, int>& day = report.per_day[entry.time.substr(0, 10)];
    ++day.first;
    // A removal adds to both halves of the day's pair, so the second count never exceeds the
    // first.
    if (removal) {
      ++report.removals;
      ++day.second;
      report.removal_lines.push_back(entry);
    }
    ++rules[entry.rule];
    ++groups[entry.group];
    // Members are keyed by group and member joined with a space, so the same member in two groups
    // is counted separately.
    ++members[entry.group + " " + entry.member];
  }
  report.rules = ranked(rules);
  report.groups = ranked(groups);
  report.members = ranked(members);
  return report;
}

std::string record_report_text(const RecordReport& report) {
  std::string text = say(Msg::kReportLines, {std::to_string(report.lines)}) +
                     say(Msg::kReportOffences, {std::to_string(report.offences)}) +
                     say(Msg::kReportRemovals, {std::to_string(report.removals)}) +
                     say(Msg::kReportSaveFailures, {std::to_string(report.save_failures)});
  if (report.unreadable > 0) {
    text += say(Msg::kReportUnreadable, {std::to_string(report.unreadable)});
  }
  append_top(text, Msg::kReportPerRule, report.rules);
  append_top(text, Msg::kReportPerGroup, report.groups);
  append_top(text, Msg::kReportTopMembers, report.members);
  return text;
}

}  // namespace hostsim
