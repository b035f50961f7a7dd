#include "tool/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tool/host_platform.h"

namespace hostsim {
namespace {

// The placeholders a text holds: "{1}", "{2}", ...
std::set<std::string> placeholders(std::string_view text) {
  std::set<std::string> found;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    if (at + 2 < text.size() && text[at + 2] == '}') found.insert(std::string(text.substr(at, 3)));
  }
  return found;
}

// Every message has both languages, the same placeholders in each, and a GBK form (say_gbk
// converts the text around the placeholders).
TEST(MessagesTest, EveryMessageHasBothLanguagesAlike) {
  for (int i = 0; i < static_cast<int>(Msg::kCount); ++i) {
    const Msg message = static_cast<Msg>(i);
    const std::string_view english = message_text(message, false);
    const std::string_view chinese = message_text(message, true);
    EXPECT_FALSE(english.empty()) << "message " << i;
    EXPECT_FALSE(chinese.empty()) << "message " << i;
    EXPECT_EQ(placeholders(english), placeholders(chinese)) << english;
    EXPECT_TRUE(utf8_to_gbk(english).has_value()) << english;
    EXPECT_TRUE(utf8_to_gbk(chinese).has_value()) << english;
  }
}

// GBK arguments pass through say_gbk unchanged, also where they end in half a character or
// hold bytes that read as "{" inside a two-byte character; the rest is the table's text in GBK.
TEST(MessagesTest, GbkArgumentsPassUnchanged) {
  const std::string english = std::string(message_text(Msg::kCheckTwice, operator_reads_chinese()));
  const std::size_t at = english.find("{1}");
  ASSERT_NE(at, std::string::npos);
  struct Case {
    const char* what;
    std::string arg;
  };
  const Case cases[] = {
      {"a keyword", "\"广告\""},
      {"half a character at the end", "\"广\xB8\""},
      {"a second byte that is '{'", "\"\x81{1}\""},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    const std::string expected =
        *utf8_to_gbk(english.substr(0, at)) + c.arg + *utf8_to_gbk(english.substr(at + 3));
    EXPECT_EQ(say_gbk(Msg::kCheckTwice, {c.arg}), expected) << c.what;
  }
}

}  // namespace
}  // namespace hostsim
