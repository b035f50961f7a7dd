// Counting a member's offences. The count lives under <member>警告记录 as it always has. With
// 警告有效天数=D only the offences of the last D days count, and the times of those offences
// are kept beside the count under <member>警告时间, as local date and time, one item each
// ("2026-12-12 19:40:05，2026-12-13 08:01:00，"), written in the same save as the count.
//
// A count without times (written by hand, or before the setting was turned on), or a count
// larger than the times beside it: the offences without a time are taken as made at the
// member's next offence. They count at that offence, get its time and expire D days after it
// like any other. The count decides how many offences there are; when it is smaller than the
// number of times, its newest times are the ones kept.
#ifndef QUNGUAN_POLICY_OFFENCE_COUNT_H_
#define QUNGUAN_POLICY_OFFENCE_COUNT_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kOffenceTimesKeySuffix = "警告时间";

// A count after one more offence: the text to store under 警告记录, the times to store under
// 警告时间 (only with an expiry), and the count as a number to compare with the threshold.
struct RaisedCount {
  GbkText count;
  std::optional<GbkText> times;
  int number;
};

// A stored count as a number, read as txt_to_int reads it (full-width digits, blanks in front,
// a sign; anything that is not a number is 0) except that a number beyond the range of int
// stands at its end instead of wrapping around: a count that large removes at the next offence.
//   read_count("2") == 2; read_count("4294967296") == 2147483647; read_count("abc") == 0.
int read_count(std::string_view stored_count);

// Without an expiry: the stored count plus one, as the module always counted (anything that is
// not a number counts as 0, written without a fraction), and never beyond 2147483647; the times
// are not touched. With `expiry_days`: the offences of the last `expiry_days` days at
// `now_seconds` (an offence counts while now - time < expiry_days * 86400), this one included,
// never beyond 2147483647; offences without a time get this one's time (at most 100 of them are
// written: a count that large removes at once). A stored time later than now (a hand edit, a
// clock set back) is taken as now.
RaisedCount raise_count(std::string_view stored_count, std::string_view stored_times,
                        std::int64_t now_seconds, std::optional<int> expiry_days);

// How many offences count now, by the rules of raise_count without this one: what the member's
// next offence would count before adding itself. Offences without a time count (they get their
// time at the next offence).
int live_count(std::string_view stored_count, std::string_view stored_times,
               std::int64_t now_seconds, std::optional<int> expiry_days);

// A count after one warning is taken back: the count and the times to store.
struct LoweredCount {
  int count;
  GbkText times;
};

// One offence fewer, by the rules of live_count: the newest timed one, else one without a time;
// nothing when none counts. Without an expiry the stored count less one (the newest time, if
// any, goes with it).
//   lower_count("99999999999", "", now, 7)->count == 2147483646.
std::optional<LoweredCount> lower_count(std::string_view stored_count,
                                        std::string_view stored_times, std::int64_t now_seconds,
                                        std::optional<int> expiry_days);

// The times of a 警告时间 value, oldest first; items that are not a local date and time are
// left out.
std::vector<std::int64_t> parse_offence_times(std::string_view value);

// The 警告时间 value of `times`.  format_offence_times({t}) == "2026-12-12 19:40:05，".
GbkText format_offence_times(const std::vector<std::int64_t>& times);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_OFFENCE_COUNT_H_
