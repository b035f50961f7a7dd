/*
 * Converts between seconds since 1970, local date-and-time fields and the "YYYY-MM-DD HH:MM:SS"
 * text. The platform work goes through local_parts_of and moment_of_local_parts; this file only
 * maps fields to and from std::tm.
 */
#include "utility/local_date.h"

#include <cstdio>
#include <ctime>

#include "utility/local_calendar.h"

namespace qunguan {

LocalDateTime local_date_time_now() {
  return local_date_time_of(static_cast<std::int64_t>(std::time(nullptr)));
}

LocalDateTime local_date_time_of(std::int64_t unix_seconds) {
  const std::tm local = local_parts_of(unix_seconds);
  // std::tm counts years from 1900 and months from 0: tm_year 126 and tm_mon 11 give 2026 and 12.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::optional<std::int64_t> unix_seconds_of(const LocalDateTime& local) {
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  // -1 lets the platform decide whether daylight saving applies, rather than the caller guessing
  // it.
  parts.tm_isdst = -1;
  return moment_of_local_parts(parts);
}

std::string date_time_text(const LocalDateTime& moment) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month,
                moment.day, moment.hour, moment.minute, moment.second);
  return text;
}

}  // namespace qunguan
