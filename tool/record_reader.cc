#include "tool/record_reader.h"

#include <algorithm>

#include "record/record_file.h"
#include "text/primitives.h"
#include "tool/chat_log.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

constexpr std::size_t kProblemsShown = 10;

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A line's columns as a record line holds them: a time of the calendar ("YYYY-MM-DD HH:MM:SS")
// and a group and member that are QQ numbers.
bool is_sound_entry(const qunguan::RecordEntry& entry);

qunguan::RecordEntry to_utf8(const qunguan::RecordEntry& gbk) {
  return {gbk.time,
          gbk.group,
          gbk.member,
          gbk_to_utf8(gbk.action),
          gbk_to_utf8(gbk.rule),
          gbk.count,
          gbk_to_utf8(gbk.content),
          gbk_to_utf8(gbk.how),
          gbk_to_utf8(gbk.matched)};
}

bool is_sound_entry(const qunguan::RecordEntry& entry) {
  const std::string& time = entry.time;
  if (!is_day_text(time.substr(0, 10))) return false;
  const int hour = std::stoi(time.substr(11, 2));
  const int minute = std::stoi(time.substr(14, 2));
  const int second = std::stoi(time.substr(17, 2));
  return hour < 24 && minute < 60 && second <= 60 && is_number(entry.group) &&
         is_number(entry.member);
}

// The month file as GBK: one saved as UTF-8 (with its byte-order mark, its header row in UTF-8,
// or valid UTF-8 throughout) is converted, and `utf8` set.
std::string as_gbk(std::string bytes, bool& utf8) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  if (marked) bytes.erase(0, kByteOrderMark.size());
  const std::string utf8_header = gbk_to_utf8(qunguan::kRecordHeader);
  utf8 = marked ||
         bytes.compare(0, utf8_header.size() - 2, utf8_header, 0, utf8_header.size() - 2) == 0;
  const bool non_ascii = std::any_of(bytes.begin(), bytes.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!utf8 && !non_ascii) return bytes;  // ASCII reads the same either way
  // Chinese GBK text is never valid UTF-8 (its header row alone is not), so a file that
  // converts as a whole was saved as UTF-8.
  if (std::optional<std::string> gbk = utf8_to_gbk(bytes)) {
    utf8 = true;
    return std::move(*gbk);
  }
  if (!utf8) return bytes;
  // A character GBK lacks: line by line, and a line that cannot be converted stays as it is (it
  // is counted as unreadable, or shows what it holds).
  std::string out;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    const std::string_view line(bytes.data() + start, end - start);
    const std::optional<std::string> gbk = utf8_to_gbk(line);
    out += gbk ? *gbk : std::string(line);
    start = end;
  }
  return out;
}

}  // namespace

bool is_day_text(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

std::optional<std::string> record_folder_problem(const std::string& home) {
  const std::string folder = home + qunguan::kPathSeparator + qunguan::kRecordFolderName;
  std::optional<std::string> problem;
  switch (path_kind(folder)) {
    case PathKind::kMissing:
    case PathKind::kFile:
    case PathKind::kOther:
      return std::nullopt;  // no record yet, or a file in its place (read_record_lines says so)
    case PathKind::kUnreadable:
      problem = say(Msg::kRecordFolderUnreachable);
      break;
    case PathKind::kFolder:
      problem = folder_list_problem(folder);
      break;
  }
  if (!problem) return std::nullopt;
  return say(Msg::kRecordFolderUnreadable, {path_to_utf8(folder), *problem});
}

RecordLines read_record_lines(const std::string& home, const std::string& since) {
  RecordLines read;
  const qunguan::GbkText folder =
      qunguan::make_text(home + qunguan::kPathSeparator + qunguan::kRecordFolderName);
  if (qunguan::record_folder_state(folder) == qunguan::RecordFolderState::kNotFolder) {
    read.failure = say(Msg::kRecordNotFolder, {path_to_utf8(std::string(folder))});
    return read;
  }
  std::vector<std::string> names;
  for (const std::string& name : qunguan::list_record_folder(folder)) {
    if (qunguan::record_file_month(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // A month that ends before `since` holds nothing wanted.
    if (!since.empty() && name.substr(0, 7) < since.substr(0, 7)) continue;
    std::optional<std::string> bytes = qunguan::read_record(folder, name);
    if (!bytes) {
      ++read.unreadable;
      read.problems.push_back(say(Msg::kMonthFileUnreadable, {name}));
      continue;
    }
    ++read.files;
    bool utf8 = false;
    bytes = as_gbk(std::move(*bytes), utf8);
    if (utf8) read.notes.push_back(say(Msg::kMonthFileUtf8, {name}));
    std::size_t start = 0;
    int number = 0;
    while (start < bytes->size()) {
      std::size_t end = bytes->find('\n', start);
      if (end == std::string::npos) end = bytes->size();
      std::string line = bytes->substr(start, end - start);
      start = end + 1;
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line + "\r\n" == qunguan::kRecordHeader) continue;
      const std::optional<qunguan::RecordEntry> entry = qunguan::parse_record_line(line);
      if (!entry || !is_sound_entry(*entry)) {
        ++read.unreadable;
        if (read.problems.size() < kProblemsShown) {
          read.problems.push_back(name + ":" + std::to_string(number) + ": " +
                                  gbk_to_utf8(line.substr(0, 60)));
        }
        continue;
      }
      if (!since.empty() && entry->time.substr(0, 10) < since) continue;
      read.entries.push_back(to_utf8(*entry));
    }
  }
  return read;
}

}  // namespace hostsim
