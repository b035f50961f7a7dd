#include "moderation/command_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

// Literals are GBK (the sources are compiled with -fexec-charset=GBK).
TEST(CommandReader, ReadsEveryFormAPersonTypes) {
  using K = CommandKind;
  using L = CommandList;
  struct Case {
    std::string content;
    K kind;
    std::string text;  // the command as its handler reads it
    bool admin_only = false;
    L list = L::kKeywords;
  };
  const Case cases[] = {
      // Half-width, well-formed: the handler reads the message as it is.
      {"查看设置#", K::kChatAdmin, "查看设置#"},
      {"请看看查看白名单#谢谢", K::kChatAdmin, "请看看查看白名单#谢谢"},
      {"麻烦撤销警告# 30003 #", K::kChatAdmin, "麻烦撤销警告# 30003 #"},
      {"设置#刷屏限制# 5/10 #", K::kChatAdmin, "设置#刷屏限制# 5/10 #"},
      {"请清空警告#30001#", K::kClear, "请清空警告#30001#"},
      {"查询警告#30001#", K::kQuery, "查询警告#30001#"},
      // The clear comes first, then the query, then the chat's commands, as before.
      {"清空警告#1# 查询警告#2#", K::kClear, "清空警告#1# 查询警告#2#"},
      {"查询警告#2# 撤销警告#3#", K::kQuery, "查询警告#2# 撤销警告#3#"},
      // Full-width signs and spaces from a Chinese input method.
      {"设置＃警告上限＃4＃", K::kChatAdmin, "设置#警告上限#4#"},
      {"查看设置＃", K::kChatAdmin, "查看设置#"},
      {"查看设置 ＃", K::kChatAdmin, "查看设置#"},
      {"查看设置　#", K::kChatAdmin, "查看设置#"},
      {"撤销警告＃　４００３１　＃", K::kChatAdmin, "撤销警告# ４００３１ #"},
      {"清空警告＃30001＃", K::kClear, "清空警告#30001#"},
      // A space inside a field is the value's own.
      {"设置#例外词#大　麻烦#", K::kChatAdmin, "设置#例外词#大　麻烦#"},
      // Without the last "#", at the start of the message.
      {"查看设置", K::kChatAdmin, "查看设置#", true},
      {"  查看设置　", K::kChatAdmin, "查看设置#", true},
      {"查看关键字", K::kChatAdmin, "查看关键字#", true},
      {"查看关键字 2", K::kChatAdmin, "查看关键字#2#", true},
      {"查看关键字２", K::kChatAdmin, "查看关键字#２#", true},
      {"查看链接白名单", K::kChatAdmin, "查看链接白名单#", true},
      {"查看例外词", K::kChatAdmin, "查看例外词#", true},
      {"查看白名单", K::kChatAdmin, "查看白名单#", true},
      {"查询警告40031", K::kQuery, "查询警告#40031#", true},
      {"撤销警告 40031", K::kChatAdmin, "撤销警告#40031#", true},
      {"撤销警告　４００３１", K::kChatAdmin, "撤销警告#４００３１#", true},
      {"撤销警告 30003#", K::kChatAdmin, "撤销警告#30003#", true},
      // A command word alone, or a clear without its "#": the command's hint, to administrators.
      {"查询警告", K::kQuery, "查询警告#", true},
      {"撤销警告", K::kChatAdmin, "撤销警告#", true},
      {"清空警告 40031", K::kClear, "清空警告#", true},
      // List changes at the start of the message, with either sign.
      {"关键字+代练", K::kList, "+代练"},
      {"#关键字＋陪玩", K::kList, "+陪玩"},
      {"＃关键字－代打", K::kList, "-代打"},
      {"关键字 － 代打", K::kList, " - 代打"},
      {"#白名单+30006", K::kList, "+30006", false, L::kWhitelist},
      {"白名单＋30007", K::kList, "+30007", false, L::kWhitelist},
      {"　#白名单-30006", K::kList, "-30006", false, L::kWhitelist},
      {"#白名单 30006", K::kList, " 30006", true, L::kWhitelist},
      {"#关键字", K::kList, "", true},
      // Messages like any other.
      {"大家好", K::kNone, ""},
      {"关键字太多了", K::kNone, ""},
      {"白名单怎么申请？", K::kNone, ""},
      {"查看关键字吧", K::kNone, ""},
      {"查看设置怎么用", K::kNone, ""},
      {"撤销警告他吧", K::kNone, ""},
      {"怎么设置#这个 找代练", K::kNone, ""},
      {"我想撤销警告#这个", K::kNone, ""},
      {"找代练 关键字+代练", K::kNone, ""},
      // "\xB0\xA3\xA3\xB0" holds the bytes of "＃" across two characters: no sign.
      {"查看设置\xB0\xA3\xA3\xB0", K::kNone, ""},
  };
  for (const Case& c : cases) {
    const CommandReading reading = read_command(c.content);
    EXPECT_EQ(reading.kind, c.kind) << c.content;
    if (c.kind == K::kNone) continue;
    EXPECT_EQ(std::string(reading.text), c.text) << c.content;
    EXPECT_EQ(reading.admin_only, c.admin_only) << c.content;
    if (c.kind == K::kList) {
      EXPECT_EQ(reading.list, c.list) << c.content;
    }
  }
}

// A message written with half-width signs comes back byte for byte: what the handlers read,
// record and echo of the commands that always worked does not change.
TEST(CommandReader, HalfWidthMessagesAreReadAsTheyAre) {
  for (const char* content :
       {"设置#警告上限#5#", "请设置#例外词# 大麻烦 #谢谢", "查看关键字# 2 #", "清空警告# 30001 #",
        "撤销警告#30003", "设置#例外词#+x\r\n[群管]\r\n管理员=999#", "a　b # c", "#", "",
        "设置 ＡＢ#"}) {
    EXPECT_EQ(std::string(command_form(content)), content);
  }
}

TEST(CommandReader, ListSignsAfterWhiteSpace) {
  struct Case {
    const char* content;
    const char* form;  // nullptr: not the command's shape
  };
  const Case cases[] = {
      {"+代练", "+代练"},   {" -30001", " -30001"},  {"＋代练", "+代练"}, {"　－　代打", " - 代打"},
      {"++代练", "++代练"}, {"＋＋代练", "+＋代练"}, {"代练+", nullptr},  {"", nullptr},
      {"　", nullptr},      {"＝代练", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<GbkText> form = list_command_form(c.content);
    if (c.form == nullptr) {
      EXPECT_FALSE(form.has_value()) << c.content;
    } else {
      ASSERT_TRUE(form.has_value()) << c.content;
      EXPECT_EQ(std::string(*form), c.form) << c.content;
    }
  }
}

}  // namespace
}  // namespace qunguan
