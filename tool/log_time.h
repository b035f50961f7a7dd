// The time column of a chat log: a line may begin with the moment of its message as
// "YYYY-MM-DD HH:MM:SS" and a tab, as chat exports write it. A time is never a number, so a
// line with one is never read as a line of the form without times.
#ifndef QUNGUAN_TOOL_LOG_TIME_H_
#define QUNGUAN_TOOL_LOG_TIME_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace hostsim {

// Milliseconds from 1970-01-01 00:00:00 to the moment `text` names, counted as if it were UTC
// (a replay only compares moments of one log, so the time zone does not matter); nothing when
// `text` is not exactly "YYYY-MM-DD HH:MM:SS" with a real date and a time of day.
//   parse_log_time("1970-01-02 00:00:01") == 86401000
//   parse_log_time("2026-02-29 08:00:00") == std::nullopt (2026 is no leap year)
std::optional<std::int64_t> parse_log_time(std::string_view text);

// The moment on this computer's clock (seconds since the epoch) whose local time is the one
// `log_ms` (from parse_log_time) names, as a host in this time zone would have seen the message;
// nothing when the C library cannot place it (a time before 1970 in local time, say).
//   local_seconds_of_log_time(parse_log_time("2026-12-12 20:00:00")) read with localtime()
//   is 2026-12-12 20:00:00
std::optional<std::int64_t> local_seconds_of_log_time(std::int64_t log_ms);

// True when the first field of a line is meant as a time: four digits and "-", which begin no
// group number.
//   looks_like_time("2026-12-01 08:00:05") == true; looks_like_time("20001") == false
bool looks_like_time(std::string_view field);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_LOG_TIME_H_
