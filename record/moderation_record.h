// The moderation record: every warning, removal, cleared count, list change and failed save is
// appended as one line to the month file 群管日志/YYYY-MM.csv beside 群管.ini (record_line.h gives
// the format), so that administrators can say why a member was removed. Clean messages write
// nothing.
//
// Settings in [群管], read at each line (record_enabled) and at load (record_keep_months):
//   记录日志=0          writes nothing; 1 or anything else (the default) writes;
//   日志保留月数=N      month files more than N-1 months before the current one are removed at
//                       load (default 12; 0 keeps every file); "current" is the newest month
//                       file when the clock lies beyond it.
// A line that cannot be written changes no reply and stops no moderation: it is reported on the
// diagnostic channel (Problem::kRecordUnwritten, at most once a minute).
#ifndef QUNGUAN_RECORD_MODERATION_RECORD_H_
#define QUNGUAN_RECORD_MODERATION_RECORD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/record_line.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kRecordEnabledKey = "记录日志";
inline constexpr std::string_view kRecordKeepMonthsKey = "日志保留月数";
inline constexpr int kDefaultRecordKeepMonths = 12;

// One action as the moderation operations hand it over. `rule` is taken as given: the keyword
// as listed, an offence kind's name, or the item of a list change. GBK texts.
struct RecordedAction {
  std::string_view action;  // one of the kAction words of record_line.h
  std::string_view group;
  std::string_view member;
  std::string_view rule;
  std::string_view count;  // the warning count after the action, "" where there is none
  std::string_view content;
  // A hit's explanation (record_line.h): how it matched (a kHowWords word, "" for none: a
  // keyword as written, or a rule that names no text) and the message's text that matched.
  std::string_view how = {};
  std::string_view matched = {};
};

// Where the moderation operations write their lines and the query command reads them.
class ModerationRecord {
 public:
  virtual ~ModerationRecord() = default;

  // Appends one line for `action`. Never fails in a way the caller sees.
  // REQUIRES: the store lock that the action's change of 群管.ini holds, so that lines of one
  // member keep the order of the changes.
  virtual void record(const RecordedAction& action) = 0;

  // The last line of `member` in `group` in the previous and the current month's files;
  // nothing when there is none. Takes no lock: the files are read piece by piece, never whole,
  // and the caller need not (and should not) hold the store lock meanwhile.
  virtual std::optional<RecordEntry> last_of(std::string_view group, std::string_view member) = 0;
};

// A record that keeps nothing: for callers and tests that have no record.
class NoRecord final : public ModerationRecord {
 public:
  void record(const RecordedAction&) override {}
  std::optional<RecordEntry> last_of(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

// The record in the month files of `folder`, switched on and off by `store`'s 记录日志.
class FileRecord final : public ModerationRecord {
 public:
  // `store` must outlive the record.
  FileRecord(const ModerationStore& store, GbkText folder)
      : store_(store), folder_(std::move(folder)) {}

  void record(const RecordedAction& action) override;
  std::optional<RecordEntry> last_of(std::string_view group, std::string_view member) override;

 private:
  const ModerationStore& store_;
  GbkText folder_;
};

// Whether 记录日志 lets lines be written: everything but "0" (blanks around it do not count).
bool record_enabled(const ModerationStore& store);

// 日志保留月数 as a number of months, kDefaultRecordKeepMonths when absent or not valid.
int record_keep_months(const ModerationStore& store);

// The month files among `names` that lie `keep_months` months or more before the reference
// month (only names of the form YYYY-MM.csv; none with keep_months 0). The reference is the month
// `year`-`month` of the clock or the newest month file among `names`, whichever is earlier: the
// record's own newest month decides, so a clock that runs ahead (a load with the clock in 2031)
// removes nothing that the record still keeps, and no month newer than the newest is removed.
//   expired_record_files({"2025-11.csv", "2026-12.csv", "x.csv"}, 2026, 12, 12)
//     == {"2025-11.csv"}
//   expired_record_files({"2025-11.csv", "2026-12.csv"}, 2031, 6, 12) == {"2025-11.csv"}
std::vector<std::string> expired_record_files(const std::vector<std::string>& names, int year,
                                              int month, int keep_months);

// Removes the expired month files of `folder` by the store's 日志保留月数 and the local clock.
// Run at load. A file that cannot be removed is reported on the diagnostic channel.
void remove_expired_records(const ModerationStore& store, const GbkText& folder);

// What is wrong with a value of 记录日志 or 日志保留月数, for the operator tool's check; the empty
// text when it is valid.
std::string record_enabled_problem(std::string_view value);
std::string record_keep_months_problem(std::string_view value);

}  // namespace qunguan

#endif  // QUNGUAN_RECORD_MODERATION_RECORD_H_
