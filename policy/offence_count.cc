#include "policy/offence_count.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "text/ascii_trim.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// At most this many offences without a time get the time of the next offence written beside the
// count: a count that large removes at that offence anyway (no threshold lies above 10), and the
// removal empties it.
constexpr int kMostTimedUntimedOffences = 100;

std::optional<std::int64_t> parse_time(std::string_view item) {
  item = trim_ascii_space(item);
  if (item.size() != 19) return std::nullopt;
  const std::string text(item);
  LocalDateTime local{};
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.year, &local.month, &local.day,
                  &local.hour, &local.minute, &local.second, &tail) != 6) {
    return std::nullopt;
  }
  if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour > 23 ||
      local.minute > 59 || local.second > 60 || local.hour < 0 || local.minute < 0 ||
      local.second < 0) {
    return std::nullopt;
  }
  return unix_seconds_of(local);
}

int saturating_sum(std::int64_t a, std::int64_t b) {
  return static_cast<int>(std::min<std::int64_t>(a + b, std::numeric_limits<int>::max()));
}

// The offences that count at `now_seconds` without a new one: the times of the timed ones,
// oldest first (a time later than now taken as now), and how many have no time (they count as
// made now). The stored count decides how many offences there are, saturated as read_count reads
// it; only the times are held one by one, so a huge hand-written count costs nothing.
struct LiveOffences {
  std::vector<std::int64_t> times;
  int untimed = 0;

  int count() const { return saturating_sum(untimed, static_cast<std::int64_t>(times.size())); }
};

LiveOffences live_offences(std::string_view stored_count, std::string_view stored_times,
                           std::int64_t now_seconds, int expiry_days) {
  const int offences = std::max(read_count(stored_count), 0);
  LiveOffences live{parse_offence_times(stored_times), 0};
  std::vector<std::int64_t>& times = live.times;
  if (times.size() > static_cast<std::size_t>(offences)) {
    times.erase(times.begin(), times.end() - offences);  // the newest ones stay
  }
  live.untimed = offences - static_cast<int>(times.size());
  for (std::int64_t& time : times) time = std::min(time, now_seconds);
  const std::int64_t span = std::int64_t{expiry_days} * kSecondsPerDay;
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](std::int64_t time) { return now_seconds - time >= span; }),
              times.end());
  return live;
}

}  // namespace

int read_count(std::string_view stored_count) { return txt_to_int_saturating(stored_count); }

std::vector<std::int64_t> parse_offence_times(std::string_view value) {
  std::vector<std::int64_t> times;
  for (const GbkText& item : list_items(value)) {
    if (const std::optional<std::int64_t> time = parse_time(item)) times.push_back(*time);
  }
  std::sort(times.begin(), times.end());
  return times;
}

GbkText format_offence_times(const std::vector<std::int64_t>& times) {
  GbkText value;
  for (const std::int64_t time : times) {
    value += date_time_text(local_date_time_of(time));
    value += kListSeparator;
  }
  return value;
}

RaisedCount raise_count(std::string_view stored_count, std::string_view stored_times,
                        std::int64_t now_seconds, std::optional<int> expiry_days) {
  if (!expiry_days) {
    const int old = read_count(stored_count);
    const int number = old == std::numeric_limits<int>::max() ? old : old + 1;
    return RaisedCount{num_to_txt(number), std::nullopt, number};
  }
  LiveOffences live = live_offences(stored_count, stored_times, now_seconds, *expiry_days);
  const int number = saturating_sum(live.count(), 1);
  std::vector<std::int64_t>& times = live.times;
  times.insert(times.end(), std::min(live.untimed, kMostTimedUntimedOffences), now_seconds);
  times.push_back(now_seconds);
  return RaisedCount{num_to_txt(number), format_offence_times(times), number};
}

int live_count(std::string_view stored_count, std::string_view stored_times,
               std::int64_t now_seconds, std::optional<int> expiry_days) {
  if (!expiry_days) return read_count(stored_count);
  return live_offences(stored_count, stored_times, now_seconds, *expiry_days).count();
}

std::optional<LoweredCount> lower_count(std::string_view stored_count,
                                        std::string_view stored_times, std::int64_t now_seconds,
                                        std::optional<int> expiry_days) {
  if (!expiry_days) {
    const int count = read_count(stored_count);
    if (count <= 0) return std::nullopt;
    std::vector<std::int64_t> times = parse_offence_times(stored_times);
    if (!times.empty()) times.pop_back();
    return LoweredCount{count - 1, stored_times.empty() ? GbkText() : format_offence_times(times)};
  }
  LiveOffences live = live_offences(stored_count, stored_times, now_seconds, *expiry_days);
  if (live.count() == 0) return std::nullopt;
  if (!live.times.empty()) {
    live.times.pop_back();  // the newest
  } else {
    --live.untimed;
  }
  return LoweredCount{live.count(), format_offence_times(live.times)};
}

}  // namespace qunguan
