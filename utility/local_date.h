// The local clock: the platform seam behind the date utility.
#ifndef QUNGUAN_UTILITY_LOCAL_DATE_H_
#define QUNGUAN_UTILITY_LOCAL_DATE_H_

#include <cstdint>
#include <optional>
#include <string>

namespace qunguan {

struct LocalDate {
  int year;   // full year, e.g. 2014
  int month;  // 1-12
  int day;    // 1-31
};

// Today's calendar date in the machine's local time zone.
LocalDate local_date_now();

// A moment as the machine's local time zone shows it.
struct LocalDateTime {
  int year;    // full year
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-60
};

// The local date and time of `unix_seconds` (seconds since 1970-01-01 00:00 UTC).
LocalDateTime local_date_time_of(std::int64_t unix_seconds);

// The local date and time now, to the second.
LocalDateTime local_date_time_now();

// The moment as the store and the record write it: "YYYY-MM-DD HH:MM:SS".
//   date_time_text({2026, 12, 12, 18, 0, 5}) == "2026-12-12 18:00:05".
std::string date_time_text(const LocalDateTime& moment);

// The moment a local date and time names, in seconds since 1970-01-01 00:00 UTC; nothing when
// the platform cannot tell (a date out of its range). An hour that daylight saving time skips
// or repeats gives one of the moments near it.
std::optional<std::int64_t> unix_seconds_of(const LocalDateTime& local);

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_LOCAL_DATE_H_
