#include "policy/offence_count.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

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
    GbkText count = num_to_txt(static_cast<double>(txt_to_int(stored_count)) + 1.0);
    const int number = txt_to_int(count);
    return RaisedCount{std::move(count), std::nullopt, number};
  }
  // No threshold lies above 10: a larger count removes all the same, and is not spelt out.
  const int offences = std::clamp(txt_to_int(stored_count), 0, kMostCountedOffences);
  std::vector<std::int64_t> times = parse_offence_times(stored_times);
  if (times.size() > static_cast<std::size_t>(offences)) {
    times.erase(times.begin(), times.end() - offences);  // the newest ones stay
  }
  const std::size_t untimed = static_cast<std::size_t>(offences) - times.size();
  const std::int64_t span = std::int64_t{*expiry_days} * kSecondsPerDay;
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](std::int64_t time) { return now_seconds - time >= span; }),
              times.end());
  times.insert(times.end(), untimed + 1, now_seconds);
  const int number = static_cast<int>(times.size());
  return RaisedCount{num_to_txt(number), format_offence_times(times), number};
}

}  // namespace qunguan
