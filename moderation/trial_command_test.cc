#include "moderation/trial_command.h"

#include <gtest/gtest.h>

#include <string>

#include "moderation/command_reader.h"
#include "policy/moderation_policy.h"
#include "record/record_line.h"
#include "store/group_settings.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

// Literals are GBK (the sources are compiled with -fexec-charset=GBK).
TEST(TrialCommand, ReadAsACommandWithItsText) {
  struct Case {
    std::string content;
    bool trial;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"测试#找代练#", true, "找代练"},
      {"请测试# 找 #代练# 谢谢", true, "找 #代练"},  // to the last "#", blanks at the ends dropped
      {"测试＃代练＃", true, "代练"},                // full-width signs
      {"测试##", true, std::nullopt},
      {"测试# \t #", true, std::nullopt},
      {"测试#", true, std::nullopt},  // the word alone starts the message: its hint
      {"我在测试#这个", false, std::nullopt},
      {"测试一下", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const CommandReading reading = read_command(c.content);
    EXPECT_EQ(reading.kind == CommandKind::kTrial, c.trial) << c.content;
    if (!c.trial) continue;
    const std::optional<GbkText> text = trial_text(reading.text);
    EXPECT_EQ(text.has_value(), c.text.has_value()) << c.content;
    if (text && c.text) {
      EXPECT_EQ(std::string(*text), *c.text) << c.content;
    }
  }
  // The commands read before it keep their place.
  EXPECT_EQ(read_command("清空警告#1# 测试#x#").kind, CommandKind::kClear);
  EXPECT_EQ(read_command("查看设置# 测试#x#").kind, CommandKind::kChatAdmin);
}

MemoryStore store_of(std::string_view mode, std::string_view handling) {
  MemoryStore store;
  store.set("7001", kKeywordKey, "代练，加微信，");
  store.set("7001", kMatchModeKey, mode);
  if (!handling.empty()) store.set("7001", kHomophoneHandlingKey, handling);
  store.set("7001", kForbidLinksKey, "1");
  return store;
}

TEST(TrialCommand, AnswersWhatTheRulesWouldDoAndWritesNothing) {
  struct Case {
    std::string_view mode;
    std::string_view handling;
    std::string content;
    std::string reply;
  };
  const Case cases[] = {
      {"精确", "", "测试#找代练#", "测试结果：会警告，命中关键字“代练”（原文）"},
      {"精确", "", "测试#找带练#", "测试结果：不会警告，没有命中关键字和链接规则"},
      {"宽松", "", "测试#代~练#", "测试结果：会警告，命中关键字“代练”（宽松：代~练）"},
      {"拼音", "", "测试#找带练#", "测试结果：会警告，命中关键字“代练”（谐音：带练）"},
      {"拼音", "警告", "测试#jia微信#", "测试结果：会警告，命中关键字“加微信”（拼音：jia微信）"},
      {"拼音", "记录", "测试#jia微信#",
       "测试结果：只记录，不警告不计数，命中关键字“加微信”（拼音：jia微信），本群同音处理=记录"},
      {"拼音", "记录", "测试#加微信#", "测试结果：会警告，命中关键字“加微信”（原文）"},
      {"拼音", "记录", "测试#http://spam.com#",
       "测试结果：会警告，含本群禁止的链接（域名：spam.com）"},
      {"拼音", "记录", "测试##", "请输入正确格式：测试#文本#"},
  };
  KeywordMatchers matchers;
  for (const Case& c : cases) {
    MemoryStore store = store_of(c.mode, c.handling);
    const CommandReading reading = read_command(c.content);
    ASSERT_EQ(reading.kind, CommandKind::kTrial) << c.content;
    EXPECT_EQ(std::string(answer_trial(store, matchers, reading.text, "7001")), c.reply)
        << c.mode << " " << c.handling << ": " << c.content;
    EXPECT_EQ(store.writes, 0);
  }
}

// A long keyword and matched text are echoed cut, and the reply stays within its limit.
TEST(TrialCommand, EchoesAreCut) {
  MemoryStore store;
  const std::string keyword(400, 'k');
  store.set("7001", kKeywordKey, keyword + "，");
  KeywordMatchers matchers;
  const std::string reply(answer_trial(store, matchers, "测试#" + keyword + "#", "7001"));
  EXPECT_LT(reply.size(), 300u);
  EXPECT_NE(reply.find("…"), std::string::npos);
}

// 同音处理=记录: a hit that needs a homophone or a spelling is set apart unless the loose mode
// finds a keyword too; without the key, or with 警告 or an invalid value, nothing changes.
TEST(KeywordOffence, HomophonesNotedOnlyWhereTheGroupSaysSo) {
  struct Case {
    std::string_view mode;
    std::string_view handling;
    std::string content;
    std::string keyword;  // "" for no offence
    bool noted_only;
    MatchWay way;
  };
  const Case cases[] = {
      {"拼音", "", "找带练", "代练", false, MatchWay::kBySound},
      {"拼音", "警告", "找带练", "代练", false, MatchWay::kBySound},
      {"拼音", "随便", "找带练", "代练", false, MatchWay::kBySound},
      {"拼音", "记录", "找带练", "代练", true, MatchWay::kBySound},
      {"拼音", "记录", "dai练", "代练", true, MatchWay::kSpelled},
      {"拼音", "记录", "代 练", "代练", false, MatchWay::kLoose},
      // The loose mode's keyword counts, though listed after the homophone's.
      {"拼音", "记录", "带练加微信", "加微信", false, MatchWay::kAsWritten},
      {"宽松", "记录", "找带练", "", false, MatchWay::kAsWritten},
  };
  KeywordMatchers matchers;
  for (const Case& c : cases) {
    MemoryStore store = store_of(c.mode, c.handling);
    const std::optional<Offence> offence =
        keyword_offence(GroupSettings(store, "7001"), matchers, c.content);
    EXPECT_EQ(offence.has_value(), !c.keyword.empty()) << c.content;
    if (!offence || c.keyword.empty()) continue;
    EXPECT_EQ(std::string(offence->keyword), c.keyword) << c.content;
    EXPECT_EQ(offence->noted_only, c.noted_only) << c.handling << " " << c.content;
    EXPECT_EQ(offence->way, c.way) << c.content;
  }
  // [群管] gives every group its default.
  MemoryStore store = store_of("拼音", "");
  store.set(kAdminSection, kHomophoneHandlingKey, "记录");
  const std::optional<Offence> offence =
      keyword_offence(GroupSettings(store, "7001"), matchers, "找带练");
  ASSERT_TRUE(offence.has_value());
  EXPECT_TRUE(offence->noted_only);
}

// Every word the matcher names a way with, and the link's, is one the record reads back.
TEST(MatchWayWords, TheRecordReadsEachBack) {
  for (MatchWay way :
       {MatchWay::kAsWritten, MatchWay::kLoose, MatchWay::kBySound, MatchWay::kSpelled}) {
    const Offence offence{OffenceKind::kKeyword, make_text("代练"), make_text("x"), way};
    const std::string how(way == MatchWay::kAsWritten ? match_way_word(way) : offence_how(offence));
    RecordEntry entry{
        "2026-12-12 18:00:05", "1", "2", std::string(kActionWarning), "代练", "1", "c"};
    entry.how = how;
    entry.matched = "x";
    const std::string line = format_record_line(entry);
    const std::optional<RecordEntry> back = parse_record_line(line.substr(0, line.size() - 2));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->how, how);
    EXPECT_EQ(back->rule, "代练");
  }
  const Offence link{OffenceKind::kLink, GbkText(), make_text("a.com")};
  EXPECT_EQ(offence_how(link), "域名");
}

}  // namespace
}  // namespace qunguan
