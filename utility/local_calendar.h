// The platform's two conversions between a moment and its local calendar parts, below the
// portable date functions of local_date.h.
#ifndef QUNGUAN_UTILITY_LOCAL_CALENDAR_H_
#define QUNGUAN_UTILITY_LOCAL_CALENDAR_H_

#include <cstdint>
#include <ctime>
#include <optional>

namespace qunguan {

// The local calendar parts of `unix_seconds`. Reentrant: the host may call from several threads.
std::tm local_parts_of(std::int64_t unix_seconds);

// The moment that local calendar parts name (tm_isdst -1: let the platform tell); nothing when
// the platform cannot tell.
std::optional<std::int64_t> moment_of_local_parts(std::tm parts);

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_LOCAL_CALENDAR_H_
