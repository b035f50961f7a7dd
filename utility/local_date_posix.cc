#include <ctime>

#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);  // reentrant: the host may call from several threads
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalDateTime local_date_time_of(std::int64_t unix_seconds) {
  const auto moment = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  ::localtime_r(&moment, &local);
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
  const std::time_t moment = std::mktime(&parts);
  if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

}  // namespace qunguan
