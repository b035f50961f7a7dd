/*
 * Reads the month files of the record folder into UTF-8 entries, and checks day texts for the
 * caller's `since` filter. A record path that exists but is no folder is refused first. Names that
 * record_file_month rejects are ignored, the rest are read oldest month first and split into
 * lines, and each line is parsed. A line that fails to parse is counted and may be quoted; a
 * parsed entry is kept only from the `since` day on.
 */
#include "hostsim/record_reader.h"

#include <algorithm>

#include "base/module_paths.h"
#include "hostsim/host_platform.h"
#include "record/record_file.h"
#include "text/primitives.h"

namespace hostsim {
namespace {

constexpr std::size_t kProblemsShown = 10;

// Only action, rule and content go through gbk_to_utf8; time, group, member and count are copied
// as read.
qunguan::RecordEntry to_utf8(const qunguan::RecordEntry& gbk) {
  return {gbk.time,
          gbk.group,
          gbk.member,
          gbk_to_utf8(gbk.action),
          gbk_to_utf8(gbk.rule),
          gbk.count,
          gbk_to_utf8(gbk.content)};
}

}  // namespace

// The digit loop runs before std::stoi, so stoi only ever sees digits; the day range 1-31 is the
// same for every month.
bool is_day_text(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

RecordLines read_record_lines(const std::string& home, const std::string& since) {
  RecordLines read;
  const qunguan::GbkText folder =
      qunguan::make_text(home + qunguan::kPathSeparator + qunguan::kRecordFolderName);
  if (qunguan::record_folder_state(folder) == qunguan::RecordFolderState::kNotFolder) {
    read.failure = path_to_utf8(std::string(folder)) +
                   u8" is not a folder, so the module cannot write its record there: rename or "
                   u8"move that file away";
    return read;
  }
  std::vector<std::string> names;
  for (const std::string& name : qunguan::list_record_folder(folder)) {
    if (qunguan::record_file_month(name)) names.push_back(name);
  }
  // Names start with YYYY-MM, so plain string order is month order, which puts the entries oldest
  // first.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // A month that ends before `since` holds nothing wanted.
    if (!since.empty() && name.substr(0, 7) < since.substr(0, 7)) continue;
    const std::optional<std::string> bytes = qunguan::read_record(folder, name);
    if (!bytes) {
      ++read.unreadable;
      read.problems.push_back(name + ": cannot be read");
      continue;
    }
    ++read.files;
    std::size_t start = 0;
    // number counts every line, blank and header lines too, so a quoted problem points at the line
    // an editor shows.
    int number = 0;
    while (start < bytes->size()) {
      std::size_t end = bytes->find('\n', start);
      if (end == std::string::npos) end = bytes->size();
      std::string line = bytes->substr(start, end - start);
      start = end + 1;
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The header is compared with CR LF appended because the CR was already stripped from `line`
      // above.
      if (line.empty() || line + "\r\n" == qunguan::kRecordHeader) continue;
      const std::optional<qunguan::RecordEntry> entry = qunguan::parse_record_line(line);
      if (!entry) {
        ++read.unreadable;
        // The cap also counts unreadable-file problems; lines past it are still counted in
        // unreadable.
        if (read.problems.size() < kProblemsShown) {
          read.problems.push_back(name + ":" + std::to_string(number) + ": " +
                                  gbk_to_utf8(line.substr(0, 60)));
        }
        continue;
      }
      // Only the first ten characters of time are compared with `since`, so an entry on the
      // `since` day itself is kept, because an equal prefix is not less.
      if (!since.empty() && entry->time.substr(0, 10) < since) continue;
      read.entries.push_back(to_utf8(*entry));
    }
  }
  return read;
}

}  // namespace hostsim
