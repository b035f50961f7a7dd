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
constexpr int kMostCountedOffences = 100;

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

// The offences that count at `now_seconds` without a new one: their times, oldest first (a time
// later than now taken as now, an offence without a time as now).
std::vector<std::int64_t> live_times(std::string_view stored_count, std::string_view stored_times,
                                     std::int64_t now_seconds, int expiry_days) {
  const int offences = std::clamp(read_count(stored_count), 0, kMostCountedOffences);
  std::vector<std::int64_t> times = parse_offence_times(stored_times);
  if (times.size() > static_cast<std::size_t>(offences)) {
    times.erase(times.begin(), times.end() - offences);  // the newest ones stay
  }
  const std::size_t untimed = static_cast<std::size_t>(offences) - times.size();
  for (std::int64_t& time : times) time = std::min(time, now_seconds);
  const std::int64_t span = std::int64_t{expiry_days} * kSecondsPerDay;
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](std::int64_t time) { return now_seconds - time >= span; }),
              times.end());
  times.insert(times.end(), untimed, now_seconds);
  return times;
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
  // No threshold lies above 10: a larger count removes all the same, and is not spelt out.
  std::vector<std::int64_t> times =
      live_times(stored_count, stored_times, now_seconds, *expiry_days);
  times.push_back(now_seconds);
  const int number = static_cast<int>(times.size());
  return RaisedCount{num_to_txt(number), format_offence_times(times), number};
}

int live_count(std::string_view stored_count, std::string_view stored_times,
               std::int64_t now_seconds, std::optional<int> expiry_days) {
  if (!expiry_days) return read_count(stored_count);
  return static_cast<int>(live_times(stored_count, stored_times, now_seconds, *expiry_days).size());
}

}  // namespace qunguan
