#include <windows.h>

#include <ctime>

#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return LocalDate{local.wYear, local.wMonth, local.wDay};
}

LocalDateTime local_date_time_of(std::int64_t unix_seconds) {
  const __time64_t moment = unix_seconds;
  std::tm local{};
  ::_localtime64_s(&local, &moment);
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
  parts.tm_isdst = -1;
  const __time64_t moment = ::_mktime64(&parts);
  if (moment == -1) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

}  // namespace qunguan
