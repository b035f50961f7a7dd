/*
 * Tests for the offence count helpers: the times written beside a count, the count raised with and
 * without an expiry, the live count, and one warning taken back. Times are built by `at` as local
 * times and go through format_offence_times before they reach the functions, so each case runs on
 * the same stored text the module would read. Expiry cases use seven days and check both the
 * number and the times written back.
 */
#include "policy/offence_count.h"

#include <gtest/gtest.h>

#include "text/primitives.h"
#include "utility/local_date.h"

namespace qunguan {
namespace {

// Seconds in a day, the unit in which the expiry span and the case times are laid out.
constexpr std::int64_t kDay = 86400;

// Unix seconds of a local time on `day` of one fixed month; the optional is dereferenced, so only
// valid days may be passed.
std::int64_t at(int day, int hour, int minute = 0) {
  return *unix_seconds_of(LocalDateTime{2026, 3, day, hour, minute, 0});
}

// Formatting and parsing must round-trip; parsing drops items that are not a date and time (a
// word, month 13), reads a last item without a separator, and sorts what is left.
TEST(OffenceCountTest, TimesAreReadableLocalDatesAndReadBack) {
  const std::vector<std::int64_t> times = {at(1, 8), at(2, 20, 5)};
  EXPECT_EQ(format_offence_times(times), "2026-03-01 08:00:00，2026-03-02 20:05:00，");
  EXPECT_EQ(parse_offence_times(format_offence_times(times)), times);
  EXPECT_EQ(
      parse_offence_times("坏，2026-03-02 20:05:00，2026-13-01 00:00:00，2026-03-01 08:00:00"),
      times)
      << "unreadable items left out, the rest sorted";
}

// Without an expiry the stored text is read as read_count reads it and raised by one: "abc" and ""
// read as 0, so they become "1"; "-5" becomes "-4"; the full-width two becomes "3".
TEST(OffenceCountTest, WithoutExpiryTheCountRisesAsItAlwaysDid) {
  for (const auto& [stored, raised] : std::vector<std::pair<const char*, const char*>>{
           {"", "1"}, {"abc", "1"}, {"2", "3"}, {"-5", "-4"}, {"２", "3"}}) {
    const RaisedCount count = raise_count(stored, "2026-03-01 08:00:00，", at(9, 0), std::nullopt);
    EXPECT_EQ(count.count, raised) << stored;
    EXPECT_EQ(count.times, std::nullopt) << "the times are not touched";
  }
}

// With a seven-day expiry an offence counts while now minus its time is under 7 * 86400. An age of
// exactly seven days drops it; one second less keeps it.
TEST(OffenceCountTest, WithExpiryOnlyTheLastDaysCount) {
  const std::int64_t now = at(10, 12);
  struct Case {
    const char* name;
    const char* count;
    std::vector<std::int64_t> times;
    int expected;
    std::vector<std::int64_t> kept;  // the stored times after, this offence included
  };
  const Case cases[] = {
      {"first offence", "", {}, 1, {now}},
      {"both live", "2", {now - 2 * kDay, now - kDay}, 3, {now - 2 * kDay, now - kDay, now}},
      {"one just expired", "2", {now - 7 * kDay, now - kDay}, 2, {now - kDay, now}},
      {"one just live", "2", {now - 7 * kDay + 1, now - 9 * kDay}, 2, {now - 7 * kDay + 1, now}},
      {"all expired",
       "5",
       {now - 30 * kDay, now - 20 * kDay, now - 9 * kDay, now - 8 * kDay, now - 7 * kDay},
       1,
       {now}},
      // A count without times: its offences are taken as made now, neither dropped nor forever.
      {"count without times", "2", {}, 3, {now, now, now}},
      {"count above its times", "3", {now - 30 * kDay}, 3, {now, now, now}},
      {"count below its times", "1", {now - 2 * kDay, now - kDay}, 2, {now - kDay, now}},
      {"count emptied by hand", "", {now - kDay}, 1, {now}},
      // A huge count stands as it is; only the times of a hundred of its offences are written.
      {"huge count", "999999", {}, 1000000, std::vector<std::int64_t>(101, now)},
  };
  // Example, "count above its times": count 3 with one time 30 days old. That gives one timed and
  // two untimed offences. The timed one expires, the two untimed ones count, and this offence
  // makes 3. The two untimed ones are stamped now, then this one, so three times of now are
  // written.
  for (const Case& c : cases) {
    const RaisedCount raised = raise_count(c.count, format_offence_times(c.times), now, 7);
    EXPECT_EQ(raised.number, c.expected) << c.name;
    EXPECT_EQ(raised.count, std::to_string(c.expected)) << c.name;
    ASSERT_TRUE(raised.times.has_value()) << c.name;
    EXPECT_EQ(parse_offence_times(*raised.times), c.kept) << c.name;
  }
}

// The two untimed offences take day 1 as their time. Seven days later all three are exactly a week
// old and expire, so only the new offence counts.
TEST(OffenceCountTest, UntimedOffencesExpireAfterTheOffenceThatStampedThem) {
  RaisedCount first = raise_count("2", "", at(1, 0), 7);
  EXPECT_EQ(first.number, 3);
  RaisedCount later = raise_count(first.count, *first.times, at(1, 0) + 7 * kDay, 7);
  EXPECT_EQ(later.number, 1) << "stamped at day 1, gone a week later";
}

// read_count clamps to the int range, and raising never goes past the top. The lowest int rises by
// one as any other count.
TEST(OffenceCountTest, CountsAtTheEdgeOfIntNeitherWrapNorGrowPastIt) {
  struct Case {
    const char* stored;
    int read;
    const char* raised;  // without expiry
  };
  const Case cases[] = {
      {"2147483646", 2147483646, "2147483647"},
      {"2147483647", 2147483647, "2147483647"},
      {"2147483648", 2147483647, "2147483647"},
      {"4294967296", 2147483647, "2147483647"},
      {"4294967297", 2147483647, "2147483647"},
      {"99999999999999999999", 2147483647, "2147483647"},
      {"-2147483648", -2147483647 - 1, "-2147483647"},
      {"-99999999999", -2147483647 - 1, "-2147483647"},
      {" +7x", 7, "8"},
      {"２", 2, "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_count(c.stored), c.read) << c.stored;
    const RaisedCount raised = raise_count(c.stored, "", at(9, 0), std::nullopt);
    EXPECT_EQ(raised.count, c.raised) << c.stored;
    EXPECT_EQ(raised.number, txt_to_int_saturating(c.raised)) << c.stored;
  }
  // With an expiry a huge count stands at its end too, not at some smaller cap, and not nothing;
  // the times written beside it stay few.
  const RaisedCount huge = raise_count("4294967296", "", at(9, 0), 7);
  EXPECT_EQ(huge.number, 2147483647);
  EXPECT_EQ(parse_offence_times(*huge.times).size(), 101u);
}

// live_offences clamps a future time to now only in memory. raise_count writes the clamped times,
// and live_count writes nothing.
TEST(OffenceCountTest, TimesLaterThanNowAreTakenAsNow) {
  const std::int64_t now = at(10, 12);
  // Two offences stamped a year ahead (a hand edit, or a clock that was set back).
  const GbkText future = format_offence_times({now + 365 * kDay, now + 366 * kDay});
  const RaisedCount raised = raise_count("2", future, now, 7);
  EXPECT_EQ(raised.number, 3);
  EXPECT_EQ(parse_offence_times(*raised.times), (std::vector<std::int64_t>{now, now, now}));
  EXPECT_EQ(raise_count(raised.count, *raised.times, now + 7 * kDay, 7).number, 1)
      << "a week after they were taken as now, they are gone";
  // A week on, the stored future times are clamped to that later now, so they are zero days old
  // and both still count.
  EXPECT_EQ(live_count("2", future, now + 7 * kDay, 7), 2)
      << "not rewritten by an offence, they stay in the future and count as now";
}

TEST(OffenceCountTest, TheLiveCountIsWhatTheNextOffenceWouldCountBeforeItself) {
  const std::int64_t now = at(20, 12);
  struct Case {
    const char* name;
    const char* count;
    std::vector<std::int64_t> times;
    std::optional<int> expiry;
    int live;
  };
  const Case cases[] = {
      {"no expiry", "2", {now - 19 * kDay, now - 19 * kDay}, std::nullopt, 2},
      {"both expired", "2", {now - 19 * kDay, now - 19 * kDay + 60}, 7, 0},
      {"one live", "2", {now - 19 * kDay, now - kDay}, 7, 1},
      {"untimed count", "2", {}, 7, 2},
      {"empty", "", {}, 7, 0},
      {"huge without expiry", "4294967296", {}, std::nullopt, 2147483647},
      {"huge with expiry", "99999999999", {}, 7, 2147483647},
      {"huge with a live and an expired time",
       "99999999999",
       {now - 19 * kDay, now - kDay},
       7,
       2147483646},
  };
  for (const Case& c : cases) {
    const GbkText times = format_offence_times(c.times);
    EXPECT_EQ(live_count(c.count, times, now, c.expiry), c.live) << c.name;
    // At the top of int, raise_count saturates and cannot give live + 1, so that check is skipped.
    if (c.expiry && c.live < 2147483647) {
      EXPECT_EQ(raise_count(c.count, times, now, c.expiry).number, c.live + 1) << c.name;
    }
    // Taking one warning back leaves one fewer of the same live count.
    const std::optional<LoweredCount> lowered = lower_count(c.count, times, now, c.expiry);
    if (c.live == 0) {
      EXPECT_FALSE(lowered) << c.name;
    } else {
      ASSERT_TRUE(lowered) << c.name;
      EXPECT_EQ(lowered->count, c.live - 1) << c.name;
      // With an expiry, the lowered count and its times, read back, must give exactly one fewer
      // live offence.
      if (c.expiry) {
        EXPECT_EQ(live_count(num_to_txt(lowered->count), lowered->times, now, c.expiry), c.live - 1)
            << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace qunguan
