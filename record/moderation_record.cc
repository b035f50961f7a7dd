/*
 * Writes and reads the moderation record's month files and applies its two [群管] settings. record
 * formats one action and appends it to the file of the current month. last_of streams the previous
 * and the current month's files through LineSplitter and keeps the last matching line. Retention
 * works in month indexes: expired_record_files picks names without touching the disk, and
 * remove_expired_records feeds it the folder listing, the clock and 日志保留月数.
 */
#include "record/moderation_record.h"

#include <algorithm>
#include <functional>
#include <string>

#include "base/diagnostics.h"
#include "record/record_file.h"
#include "text/ascii_trim.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

constexpr int kLargestKeepMonths = 1200;

// No line the module writes comes near this (内容 is cut to 200 bytes, a keyword to the store's
// value limit); a longer one is a hand edit or damage, and is skipped rather than kept whole.
constexpr std::size_t kLongestRecordLine = std::size_t{1} << 20;

// Splits the pieces of a month file into lines (without their line ends) for `line`, holding
// only the line under way.
class LineSplitter {
 public:
  explicit LineSplitter(std::function<void(std::string_view)> line) : line_(std::move(line)) {}

  // Each piece up to a '\n' joins the pending text. A line that would pass kLongestRecordLine is
  // marked too long and its bytes are dropped up to its line end, so memory stays bounded. A chunk
  // without '\n' stays pending for the next one.
  void add(std::string_view chunk) {
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, end);
      if (!too_long_ && pending_.size() + piece.size() <= kLongestRecordLine) {
        pending_.append(piece);
      } else {
        too_long_ = true;
        pending_.clear();
      }
      if (end == std::string_view::npos) return;
      finish();
      chunk.remove_prefix(end + 1);
    }
  }

  // The last line, when the file does not end in a line end.
  void end() {
    // last_of calls this after each file, so a last line without a line end is still delivered and
    // never joins the next file's first line. With nothing pending, no empty line is delivered.
    if (!pending_.empty() || too_long_) finish();
  }

 private:
  // Strips one '\r' so CRLF lines reach the callback bare, skips a line marked too long, and
  // resets for the next line.
  void finish() {
    std::string_view line(pending_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!too_long_) line_(line);
    pending_.clear();
    too_long_ = false;
  }

  std::function<void(std::string_view)> line_;
  std::string pending_;
  bool too_long_ = false;
};

// Months counted from year 0, so differences cross years: 2026-12 is 24323 and 2025-12 is 24311,
// twelve apart. index / 12 and index % 12 + 1 give the year and the month back.
int month_index(int year, int month) { return year * 12 + (month - 1); }

// A whole number 0 to kLargestKeepMonths written in ASCII digits, nothing else.
std::optional<int> keep_months_value(std::string_view value) {
  // At most four digits keeps std::stoi within int range.
  if (value.empty() || value.size() > 4 || !is_decimal_number(value)) return std::nullopt;
  const int months = std::stoi(std::string(value));
  if (months > kLargestKeepMonths) return std::nullopt;
  return months;
}

GbkText setting(const ModerationStore& store, std::string_view key) {
  return make_text(trim_ascii_space(store.store_read(kAdminSection, key)));
}

}  // namespace

void FileRecord::record(const RecordedAction& action) {
  // The store is read at each call, so a changed 记录日志 applies from the next line on.
  if (!record_enabled(store_)) return;
  // One clock reading gives both the line's time and its month file, so the two always agree.
  const LocalDateTime now = local_date_time_now();
  const std::string line = format_record_line(RecordEntry{
      date_time_text(now), std::string(action.group), std::string(action.member),
      std::string(action.action), std::string(action.rule), std::string(action.count),
      std::string(action.content), std::string(action.how), std::string(action.matched)});
  const std::string name = record_file_name(now.year, now.month);
  if (const std::optional<std::string> failure =
          append_record(folder_, name, kRecordHeader, line)) {
    report_problem(
        Problem::kRecordUnwritten,
        "moderation record not written: " + std::string(folder_) + "/" + name + ": " + *failure);
  }
}

std::optional<RecordEntry> FileRecord::last_of(std::string_view group, std::string_view member) {
  const LocalDateTime now = local_date_time_now();
  const int current = month_index(now.year, now.month);
  std::optional<RecordEntry> last;
  // Read piece by piece: a month file may be far larger than anything worth holding. Only lines
  // that hold the member's number are parsed.
  LineSplitter lines([&](std::string_view line) {
    // Cheap filter before parsing. 300031 also contains 30003, so the exact comparison below still
    // decides.
    if (line.find(member) == std::string_view::npos) return;
    std::optional<RecordEntry> entry = parse_record_line(line);
    // Later matches overwrite earlier ones. The previous month is read first, so a line of the
    // current month wins. For January, current - 1 maps to December of the year before.
    if (entry && entry->group == group && entry->member == member) last = std::move(entry);
  });
  for (int index : {current - 1, current}) {
    read_record_chunks(folder_, record_file_name(index / 12, index % 12 + 1),
                       [&](std::string_view chunk) { lines.add(chunk); });
    lines.end();
  }
  return last;
}

bool record_enabled(const ModerationStore& store) {
  return setting(store, kRecordEnabledKey) != "0";
}

int record_keep_months(const ModerationStore& store) {
  return keep_months_value(setting(store, kRecordKeepMonthsKey)).value_or(kDefaultRecordKeepMonths);
}

std::vector<std::string> expired_record_files(const std::vector<std::string>& names, int year,
                                              int month, int keep_months) {
  std::vector<std::string> expired;
  if (keep_months <= 0) return expired;
  int newest = -1;
  for (const std::string& name : names) {
    if (const std::optional<RecordMonth> file_month = record_file_month(name)) {
      newest = std::max(newest, month_index(file_month->year, file_month->month));
    }
  }
  // No month file among the names: nothing is removed, and -1 never becomes the reference.
  if (newest < 0) return expired;
  // Clock at 2031-06 and newest file 2026-12 give a reference of 24323. With a keep of 12, 2025-12
  // (12 back) goes and 2026-01 (11 back) stays. Newer files give a negative difference and stay.
  const int current = std::min(month_index(year, month), newest);
  for (const std::string& name : names) {
    const std::optional<RecordMonth> file_month = record_file_month(name);
    if (file_month && current - month_index(file_month->year, file_month->month) >= keep_months) {
      expired.push_back(name);
    }
  }
  return expired;
}

void remove_expired_records(const ModerationStore& store, const GbkText& folder) {
  const LocalDateTime now = local_date_time_now();
  for (const std::string& name : expired_record_files(list_record_folder(folder), now.year,
                                                      now.month, record_keep_months(store))) {
    if (const std::optional<std::string> failure = remove_record(folder, name)) {
      report_problem(Problem::kRecordUnwritten,
                     "old moderation record not removed: " + std::string(folder) + "/" + name +
                         ": " + *failure);
    }
  }
}

std::string record_enabled_problem(std::string_view value) {
  const std::string_view trimmed = trim_ascii_space(value);
  // Only a trimmed 0 or 1 passes, though record_enabled treats anything but 0 as on.
  if (trimmed == "0" || trimmed == "1") return std::string();
  return "应为 1（记录）或 0（不记录）；其他值按 1 处理";
}

std::string record_keep_months_problem(std::string_view value) {
  if (keep_months_value(trim_ascii_space(value))) return std::string();
  return "应为 0 到 1200 的整数（0 表示不删除）；其他值按 12 处理";
}

}  // namespace qunguan
