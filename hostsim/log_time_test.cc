/*
 * Checks parse_log_time against exact millisecond values and rejections, and looks_like_time on
 * fields that may stand where a time or a group number does.
 */
#include "hostsim/log_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hostsim {
namespace {

// Milliseconds in one day.
constexpr std::int64_t kDay = 86400 * 1000;

struct TimeCase {
  const char* text;
  std::optional<std::int64_t> ms;
};

// Day counts are from 1970-01-01: for 2000-03-01 that is 30 × 365 + 7 leap days, plus 31 + 29 =
// 11017.
const TimeCase kTimes[] = {
    {"1970-01-01 00:00:00", 0},
    {"1970-01-02 00:00:01", kDay + 1000},
    {"2000-03-01 00:00:00", 11017 * kDay},  // after a leap day of a year divisible by 400
    {"2026-12-01 08:00:05", 20788 * kDay + (8 * 3600 + 5) * 1000},
    {"2028-02-29 23:59:59", 21243 * kDay + (86400 - 1) * 1000},
    {"2026-02-29 08:00:00", std::nullopt},  // no leap year
    {"2100-02-29 08:00:00", std::nullopt},  // divisible by 100, not by 400
    {"2026-04-31 08:00:00", std::nullopt},
    {"2026-13-01 08:00:00", std::nullopt},
    {"2026-00-01 08:00:00", std::nullopt},
    {"2026-12-00 08:00:00", std::nullopt},
    {"2026-12-01 24:00:00", std::nullopt},
    {"2026-12-01 08:60:00", std::nullopt},
    {"2026-12-01 08:00:60", std::nullopt},
    {"1969-12-31 23:59:59", std::nullopt},
    {"2026-12-01 8:00:05", std::nullopt},
    {"2026-12-01T08:00:05", std::nullopt},
    {"2026-12-01 08:00:05 ", std::nullopt},
    {"２０２６-12-01 08:00:05", std::nullopt},
    {"", std::nullopt},
};

TEST(LogTimeTest, ReadsRealMomentsOnly) {
  for (const TimeCase& c : kTimes) EXPECT_EQ(parse_log_time(c.text), c.ms) << c.text;
}

// A field can look like a time without being a valid one, as 2026-02-30 shows.
TEST(LogTimeTest, AGroupNumberNeverLooksLikeATime) {
  // In these cases, exactly the fields that begin with four ASCII digits and a dash are expected
  // to look like a time.
  const std::pair<const char*, bool> cases[] = {
      {"2026-12-01 08:00:05", true},
      {"2026-02-30 08:00:00", true},
      {"2026-", true},
      {"20001", false},
      {"2026", false},
      {"", false},
      {"群号", false},
      {"202-12-01", false},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(looks_like_time(field), expected) << field;
}

}  // namespace
}  // namespace hostsim
