#include "plugin/result_slot.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

TEST(ResultSlot, KeepsTheLastTextUntilReplaced) {
  ResultSlot slot;
  EXPECT_FALSE(slot.holds_text()) << "a slot starts empty";
  const char* first = slot.replace(make_text("first"));
  EXPECT_STREQ(first, "first");
  // The old result may be an argument of the next call: build the new text from it first.
  const char* second = slot.replace(make_text(std::string(first) + "+"));
  EXPECT_STREQ(second, "first+");
  EXPECT_STREQ(slot.replace(GbkText()), "") << "an empty result is an empty text, not null";
  EXPECT_TRUE(slot.holds_text());
}

}  // namespace
}  // namespace qunguan
