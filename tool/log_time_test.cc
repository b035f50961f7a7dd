#include "tool/log_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

namespace hostsim {
namespace {

constexpr std::int64_t kDay = 86400 * 1000;

struct TimeCase {
  const char* text;
  std::optional<std::int64_t> ms;
};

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

// The moment a replay gives the module's record reads, in this computer's local time, as the
// log wrote it: across a year's end, a leap day and the days of a change of summer time where
// the time zone has one.
TEST(LogTimeTest, ALogTimeIsPlacedInLocalTime) {
  for (const char* text :
       {"2026-12-12 20:00:00", "2026-12-31 23:59:59", "2027-01-01 00:00:00", "2028-02-29 12:30:05",
        "2026-03-29 12:00:00", "2026-10-25 12:00:00", "2026-07-01 00:00:00"}) {
    const std::optional<std::int64_t> ms = parse_log_time(text);
    ASSERT_TRUE(ms) << text;
    const std::optional<std::int64_t> seconds = local_seconds_of_log_time(*ms);
    ASSERT_TRUE(seconds) << text;
    const auto moment = static_cast<std::time_t>(*seconds);
    char shown[32];
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", std::localtime(&moment));
    EXPECT_STREQ(shown, text);
  }
}

TEST(LogTimeTest, AGroupNumberNeverLooksLikeATime) {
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
