/*
 * The Windows side of the local clock. Today's date comes straight from GetLocalTime, and the
 * calendar conversions use the 64-bit _localtime64_s and _mktime64.
 */
#include <windows.h>

#include <ctime>

#include "utility/local_calendar.h"
#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  // The WORD fields widen to int without loss.
  return LocalDate{local.wYear, local.wMonth, local.wDay};
}

std::tm local_parts_of(std::int64_t unix_seconds) {
  const __time64_t moment = unix_seconds;
  std::tm local{};
  ::_localtime64_s(&local, &moment);
  return local;
}

std::optional<std::int64_t> moment_of_local_parts(std::tm parts) {
  const __time64_t moment = ::_mktime64(&parts);
  if (moment == -1) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

}  // namespace qunguan
