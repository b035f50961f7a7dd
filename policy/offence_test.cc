/*
 * Checks that offence_rule names each offence kind's rule: a keyword hit names its keyword, and
 * links, repeats and floods name fixed rules.
 */
#include "policy/offence.h"

#include <gtest/gtest.h>

namespace qunguan {
namespace {

TEST(OffenceTest, EachKindNamesItsRule) {
  EXPECT_EQ(offence_rule({OffenceKind::kKeyword, make_text("广告")}), "广告");
  EXPECT_EQ(offence_rule({OffenceKind::kLink, GbkText()}), "链接");
  EXPECT_EQ(offence_rule({OffenceKind::kRepeat, GbkText()}), "复读");
  EXPECT_EQ(offence_rule({OffenceKind::kFlood, GbkText()}), "刷屏");
}

}  // namespace
}  // namespace qunguan
