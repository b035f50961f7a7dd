/*
 * The POSIX side of the local clock. Today's date is taken from the portable date-time function,
 * and the two calendar conversions rest on localtime_r and mktime.
 */
#include <ctime>

#include "utility/local_calendar.h"
#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  const LocalDateTime now = local_date_time_now();
  return LocalDate{now.year, now.month, now.day};
}

std::tm local_parts_of(std::int64_t unix_seconds) {
  const auto moment = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  ::localtime_r(&moment, &local);  // reentrant: the host may call from several threads
  return local;
}

std::optional<std::int64_t> moment_of_local_parts(std::tm parts) {
  const std::time_t moment = std::mktime(&parts);
  // mktime reports a moment it cannot represent as -1, which becomes nothing.
  if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

}  // namespace qunguan
