/*
 * Parses "YYYY-MM-DD HH:MM:SS" log stamps into milliseconds counted from 1970-01-01 with no time
 * zone applied. It also turns such a count back into calendar fields, so the C library can give
 * the local time_t for those same wall-clock fields. Dates and day counts convert both ways
 * through the days_from_civil and civil_from_days arithmetic.
 */
#include "tool/log_time.h"

#include <ctime>

namespace hostsim {
namespace {

// The value of the `count` digits at `at`, or -1 when one of them is no digit.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // No bounds check: callers test the length first.
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12. A year divisible by 100 but not by 400 keeps 28 days in February.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date (H. Hinnant's days_from_civil).
std::int64_t days_from_civil(int year, int month, int day) {
  // Years are counted from March, so the leap day ends the year. For 1970-01-01: year 1969, era 4,
  // day_of_year 306, day_of_era 135080, and 584388 + 135080 − 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const int era = year / 400;
  const int year_of_era = year - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
}

// The date `days` after 1970-01-01 (H. Hinnant's civil_from_days) as year, month and day.
void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  // Subtracting 146096 makes the division round down for negative day counts.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<int>(days - era * 146097);
  const int year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int shifted_month = (5 * day_of_year + 2) / 153;
  day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  year = static_cast<int>(era * 400 + year_of_era) + (month <= 2 ? 1 : 0);
}

}  // namespace

std::optional<std::int64_t> parse_log_time(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  }
  const int year = digits_at(text, 0, 4);
  const int month = digits_at(text, 5, 2);
  const int day = digits_at(text, 8, 2);
  const int hour = digits_at(text, 11, 2);
  const int minute = digits_at(text, 14, 2);
  const int second = digits_at(text, 17, 2);
  // The day's upper bound depends on month and year, so it is checked separately below.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  if (day > days_in_month(year, month)) return std::nullopt;
  const std::int64_t seconds =
      days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return seconds * 1000;
}

std::optional<std::int64_t> local_seconds_of_log_time(std::int64_t log_ms) {
  const std::int64_t seconds = log_ms / 1000;
  // Milliseconds below a whole second are dropped.
  const std::int64_t days = seconds / 86400;
  const auto of_day = static_cast<int>(seconds % 86400);
  std::tm parts{};
  civil_from_days(days, parts.tm_year, parts.tm_mon, parts.tm_mday);
  // std::tm counts years from 1900 and months from 0. mktime reads the fields as local time.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  parts.tm_hour = of_day / 3600;
  parts.tm_min = of_day / 60 % 60;
  parts.tm_sec = of_day % 60;
  parts.tm_isdst = -1;  // as the time zone has it on that day
  const std::time_t moment = std::mktime(&parts);
  // −1 is mktime's failure value, though it is also the moment one second before the epoch; both
  // are treated as failure.
  if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

bool looks_like_time(std::string_view field) {
  // Only four digits and a dash are tested: "1234-" passes, "12:00" does not.
  return field.size() >= 5 && digits_at(field, 0, 4) >= 0 && field[4] == '-';
}

}  // namespace hostsim
