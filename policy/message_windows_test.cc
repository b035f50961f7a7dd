/*
 * Tests MessageWindows only through its public calls. It covers the flood and repeat boundaries as
 * tables of cases, the separation of members and groups, restart, and eviction under a small
 * budget. Each table case uses a fresh object, so no window carries over from one case to the
 * next.
 */
#include "policy/message_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

TEST(MessageWindowsTest, FloodIsNMessagesWithinSSeconds) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> times_ms;  // of N messages, N = 3, S = 10
    bool flood_at_last;
  };
  // The flood test needs the oldest of the N times to lie less than 10000 ms before the last. 9999
  // passes and 10000 fails. In {0, 9000, 12000} the oldest is 12000 ms back. Clamping turns 5000,
  // 4000, 3000 into three times of 5000.
  const Case cases[] = {
      {"all at once", {0, 0, 0}, true},
      {"just inside", {0, 5000, 9999}, true},
      {"exactly S apart", {0, 5000, 10000}, false},
      {"only N-1 inside", {0, 9000, 12000}, false},
      {"clock went back", {5000, 4000, 3000}, true},
  };
  for (const Case& c : cases) {
    MessageWindows windows;
    WindowVerdict verdict;
    for (std::size_t i = 0; i < c.times_ms.size(); ++i) {
      verdict = windows.record("1", "2", c.times_ms[i], "t" + std::to_string(i), FloodLimit{3, 10},
                               std::nullopt);
      if (i + 1 < c.times_ms.size()) {
        EXPECT_FALSE(verdict.flood) << c.name << " at " << i;
      }
      EXPECT_FALSE(verdict.repeat) << "no repeat limit, no repeat";
    }
    EXPECT_EQ(verdict.flood, c.flood_at_last) << c.name;
  }
}

TEST(MessageWindowsTest, RepeatIsTheSameTextNTimesInARowWithinTenMinutes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, const char*>> messages;  // N = 3
    bool repeat_at_last;
  };
  // A run is measured from its first message. At kRepeatSpanMs the span is reached, and a new run
  // of one begins; at one less, the run continues.
  const Case cases[] = {
      {"three in a row", {{0, "a"}, {1, "a"}, {2, "a"}}, true},
      {"broken by another", {{0, "a"}, {1, "b"}, {2, "a"}}, false},
      {"broken then again", {{0, "b"}, {1, "a"}, {2, "a"}, {3, "a"}}, true},
      {"run too long ago", {{0, "a"}, {1, "a"}, {kRepeatSpanMs, "a"}}, false},
      {"run just in time", {{0, "a"}, {1, "a"}, {kRepeatSpanMs - 1, "a"}}, true},
  };
  for (const Case& c : cases) {
    MessageWindows windows;
    WindowVerdict verdict;
    for (const auto& [time, text] : c.messages) {
      verdict = windows.record("1", "2", time, text, std::nullopt, 3);
    }
    EXPECT_EQ(verdict.repeat, c.repeat_at_last) << c.name;
    EXPECT_FALSE(verdict.flood);
  }
}

TEST(MessageWindowsTest, RestartAndMembersAreSeparate) {
  MessageWindows windows;
  const FloodLimit limit{2, 10};
  EXPECT_FALSE(windows.record("1", "2", 0, "a", limit, 2).flood);
  EXPECT_FALSE(windows.record("1", "3", 0, "a", limit, 2).repeat) << "another member";
  EXPECT_FALSE(windows.record("9", "2", 0, "a", limit, 2).repeat) << "another group";
  // After restart the run and the ring count nothing, so the message at 1 starts afresh and only
  // the one at 2 reaches both limits.
  windows.restart("1", "2");
  const WindowVerdict after = windows.record("1", "2", 1, "a", limit, 2);
  EXPECT_FALSE(after.flood);
  EXPECT_FALSE(after.repeat);
  const WindowVerdict next = windows.record("1", "2", 2, "a", limit, 2);
  EXPECT_TRUE(next.flood);
  EXPECT_TRUE(next.repeat);
}

TEST(MessageWindowsTest, MemoryStaysWithinItsBudgetDroppingTheLeastRecentlySeen) {
  constexpr std::size_t kBudget = 64 * 1024;
  MessageWindows windows(kBudget);
  const FloodLimit limit{100, 3600};
  for (int member = 0; member < 5000; ++member) {
    // Each member brings a 99-slot ring, so the 64 KiB budget forces evictions long before 5000
    // members.
    windows.record("1", std::to_string(member), member, "x", limit, 3);
    ASSERT_LE(windows.charged_bytes(), kBudget);
  }
  const std::size_t kept = windows.members();
  EXPECT_GT(kept, 10u);
  EXPECT_LT(kept, 5000u);
  // The newest member still has its window: a second message at once is within its flood...
  // and with 100 messages needed, 99 more are; the oldest member starts afresh.
  for (int i = 0; i < 98; ++i) windows.record("1", "4999", 5000, "y", limit, std::nullopt);
  EXPECT_TRUE(windows.record("1", "4999", 5000, "z", limit, std::nullopt).flood);
  // Member 0 was evicted, so 98 calls plus the last give only 99 messages, one short. Member 4999
  // had one more message from the first loop.
  for (int i = 0; i < 98; ++i) windows.record("1", "0", 5000, "y", limit, std::nullopt);
  EXPECT_FALSE(windows.record("1", "0", 5000, "z", limit, std::nullopt).flood)
      << "the least recently seen member was dropped and counts from its first message again";
}

}  // namespace
}  // namespace qunguan
