/*
 * Checks read_manual_warning against a table of commands, each row naming the expected member and
 * reason or expecting nothing. Two checks at the end test is_manual_warning on its own.
 */
#include "moderation/manual_warning.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

TEST(ManualWarning, ReadsTheNumberAndTheReasonOrNothing) {
  struct Case {
    const char* text;    // as command_form gives it: "＃" already "#"
    const char* member;  // nullptr: no warning
    const char* reason;
  };
  // Reasons of exactly kManualReasonLimit bytes and of one byte more, so the limit is tested from
  // both sides: the first is taken, the second refused.
  const std::string long_reason(kManualReasonLimit + 1, 'x');
  const std::string longest(kManualReasonLimit, 'x');
  const std::string with_long = "警告#30001#" + long_reason + "#";
  const std::string with_longest = "警告#30001#" + longest + "#";
  const Case cases[] = {
      {"警告#30001#刷屏#", "30001", "刷屏"},
      {" 警告# 30001 # 刷屏 #", "30001", "刷屏"},
      {"警告#３０００１#刷屏", "30001", "刷屏"},  // the last "#" left out
      {with_longest.c_str(), "30001", longest.c_str()},
      {with_long.c_str(), nullptr, nullptr},
      {"警告#30001##", nullptr, nullptr},
      {"警告#30001#", nullptr, nullptr},
      {"警告#30001# \t #", nullptr, nullptr},
      {"警告#30001#a\x1b[Db#", nullptr, nullptr},  // a control byte
      {"警告#30001#\xFF\xFF#", nullptr, nullptr},  // not GBK
      {"警告#abc#刷屏#", nullptr, nullptr},
      {"警告#1234567890123#刷屏#", nullptr, nullptr},  // 13 digits
      {"警告##刷屏#", nullptr, nullptr},
      // Other commands that hold "警告#", and sentences that do not start with it.
      {"清空警告#30001#", nullptr, nullptr},
      {"撤销警告#30001#", nullptr, nullptr},
      {"查询警告#30001#", nullptr, nullptr},
      {"请警告#30001#刷屏#", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<ManualWarning> warning = read_manual_warning(c.text);
    // A null member marks a row that must give nothing; for such rows the member and reason are
    // never compared.
    if (c.member == nullptr) {
      EXPECT_FALSE(warning) << c.text;
      continue;
    }
    ASSERT_TRUE(warning) << c.text;
    EXPECT_EQ(warning->member, c.member) << c.text;
    EXPECT_EQ(warning->reason, c.reason) << c.text;
  }
  EXPECT_FALSE(is_manual_warning("清空警告#30001#"));
  // White space before the command is skipped, and nothing after "警告#" is needed for the shape
  // alone.
  EXPECT_TRUE(is_manual_warning("  警告#"));
}

}  // namespace
}  // namespace qunguan
