#include "record/record_line.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

RecordEntry entry_with(std::string rule, std::string content) {
  return RecordEntry{"2026-12-12 18:00:05", "20001", "30003", "警告", rule, "1", content};
}

TEST(RecordLineTest, ColumnsQuotingAndLineBreaks) {
  struct Case {
    const char* rule;
    const char* content;
    const char* line;  // without the leading columns and the line end
  };
  const Case cases[] = {
      {"代练", "找代练", "\"代练\",1,\"找代练\""},
      {"a,b", "x,y", "\"a,b\",1,\"x,y\""},
      {"q", "他说\"你好\"", "\"q\",1,\"他说\"\"你好\"\"\""},
      {"q", "一\r\n二\n三\r四", "\"q\",1,\"一 二 三 四\""},
      {"", "", "\"\",1,\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_record_line(entry_with(c.rule, c.content)),
              std::string("2026-12-12 18:00:05,20001,30003,警告,") + c.line + "\r\n")
        << c.content;
  }
}

TEST(RecordLineTest, ContentIsCutAtACharacterStartWithin200Bytes) {
  const std::string two_byte = "字";  // GBK: two bytes
  struct Case {
    std::string content;
    std::size_t kept;  // bytes of the content in the line
  };
  const Case cases[] = {
      {std::string(200, 'a'), 200},
      {std::string(201, 'a'), 200},
      {std::string(199, 'a') + two_byte, 199},        // the character straddles byte 200
      {std::string(198, 'a') + two_byte + "b", 200},  // it ends at byte 200
      {std::string(100, 'a') + "\r\n" + std::string(120, 'b'),
       200},  // CR LF first becomes one space
  };
  for (const Case& c : cases) {
    const std::string line = format_record_line(entry_with("k", c.content));
    const std::size_t open = line.rfind(",\"");
    const std::string kept = line.substr(open + 2, line.size() - open - 2 - 3);  // '"' CR LF
    EXPECT_EQ(kept.size(), c.kept) << c.content.size();
    const std::optional<RecordEntry> back = parse_record_line(line.substr(0, line.size() - 2));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->content, kept);
  }
}

TEST(RecordLineTest, ParseReadsWhatFormatWrites) {
  const RecordEntry written{"2026-01-31 23:59:59", "1", "2", "删除关键字", "a\"b,c", "", "x\"\",y"};
  const std::string line = format_record_line(written);
  const std::optional<RecordEntry> read = parse_record_line(line.substr(0, line.size() - 2));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->time, written.time);
  EXPECT_EQ(read->action, written.action);
  EXPECT_EQ(read->rule, written.rule);
  EXPECT_EQ(read->count, "");
  EXPECT_EQ(read->content, written.content);
}

TEST(RecordLineTest, ParseRefusesLinesItCannotRead) {
  const char* lines[] = {
      "时间,群号,QQ号,动作,规则,次数,内容",                     // the header
      "2026-12-12 18:00:05,20001,30003,警告,\"代练\",1",        // six columns
      "2026-12-12 18:00:05,20001,30003,警告,\"代练\",1,\"x",    // cut in the quotes
      "2026-12-12 18:00,20001,30003,警告,\"代练\",1,\"x\"",     // no seconds
      "2026-12-12 18:00:05,20001,30003,警告,\"代\"练,1,\"x\"",  // text after a closing quote
      "",
  };
  for (const char* line : lines) EXPECT_FALSE(parse_record_line(line).has_value()) << line;
}

TEST(RecordLineTest, CellsASpreadsheetWouldReadAsFormulasGetAQuoteAndReadBackAsWritten) {
  struct Case {
    std::string text;  // 规则 and 内容 as handed over
    std::string cell;  // as the line holds it, between the quotes
  };
  const Case cases[] = {
      {"=HYPERLINK(\"http://evil.example/x\",\"点这里\")",
       "'=HYPERLINK(\"\"http://evil.example/x\"\",\"\"点这里\"\")"},
      {"+1", "'+1"},
      {"-1+1", "'-1+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"'=x", "''=x"},  // quotes already in front get one more
      {"''@x", "'''@x"},
      {"'x", "'x"},  // a quote before anything harmless stays as it is
      {"'", "'"},
      {"a=b", "a=b"},
      {"代练", "代练"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string line = format_record_line(entry_with(c.text, c.text));
    const std::string quoted = "\"" + c.cell + "\"";
    EXPECT_EQ(line, "2026-12-12 18:00:05,20001,30003,警告," + quoted + ",1," + quoted + "\r\n")
        << c.text;
    const std::optional<RecordEntry> back = parse_record_line(line.substr(0, line.size() - 2));
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(back->rule, c.text);
    EXPECT_EQ(back->content, c.text);
  }
  // Lines of earlier versions, which never put a quote in front, read as they always did.
  const std::optional<RecordEntry> old =
      parse_record_line("2026-12-12 18:00:05,20001,30003,警告,\"'x\",1,\"'\"");
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->rule, "'x");
  EXPECT_EQ(old->content, "'");
}

TEST(RecordLineTest, MonthFileNames) {
  EXPECT_EQ(record_file_name(2026, 3), "2026-03.csv");
  const std::optional<RecordMonth> month = record_file_month("2026-03.csv");
  ASSERT_TRUE(month.has_value());
  EXPECT_EQ(month->year, 2026);
  EXPECT_EQ(month->month, 3);
  for (const char* other : {"2026-3.csv", "2026-13.csv", "2026-00.csv", "2026-03.txt",
                            "x2026-03.csv", "2026-03.csv.bak", "notes.csv"}) {
    EXPECT_FALSE(record_file_month(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace qunguan

namespace qunguan {
namespace {

// A hit's explanation rides in 规则 after "，": written and read back; lines without one, old
// ones among them, read as before; a rule cell of any other shape is the rule whole.
TEST(RecordLineTest, ExplanationInTheRuleColumn) {
  struct Case {
    const char* action;
    const char* cell;  // 规则 as the file holds it, unquoted
    const char* rule;
    const char* how;
    const char* matched;
  };
  const Case cases[] = {
      {"警告", "代练，谐音：带练", "代练", "谐音", "带练"},
      {"踢出", "代练，拼音：dai练", "代练", "拼音", "dai练"},
      {"只记录", "赌博，谐音：读博", "赌博", "谐音", "读博"},
      {"保存失败", "代练，宽松：代 , 练", "代练", "宽松", "代 , 练"},
      {"警告", "链接，域名：evil.example", "链接", "域名", "evil.example"},
      // The matched text may hold the separators itself.
      {"警告", "代练，宽松：代，：练", "代练", "宽松", "代，：练"},
      // Old lines, and cells that only look alike.
      {"警告", "代练", "代练", "", ""},
      {"警告", "代练，同音：带练", "代练，同音：带练", "", ""},
      {"警告", "代练，谐音带练", "代练，谐音带练", "", ""},
      {"添加关键字", "甲，谐音：乙", "甲，谐音：乙", "", ""},
  };
  for (const Case& c : cases) {
    const std::string line =
        std::string("2026-12-12 18:00:05,20001,30003,") + c.action + ",\"" + c.cell + "\",1,\"x\"";
    const std::optional<RecordEntry> read = parse_record_line(line);
    ASSERT_TRUE(read.has_value()) << c.cell;
    EXPECT_EQ(read->rule, c.rule) << c.cell;
    EXPECT_EQ(read->how, c.how) << c.cell;
    EXPECT_EQ(read->matched, c.matched) << c.cell;
    EXPECT_EQ(format_record_line(*read), line + "\r\n") << c.cell;
  }
}

TEST(RecordLineTest, ExplanationIsOneLineCutAndFormulaSafe) {
  RecordEntry entry{"2026-12-12 18:00:05", "20001", "30003", "警告", "=x", "1", "c"};
  entry.how = "宽松";
  entry.matched = "=a\r\nb" + std::string(300, 'y');
  const std::string line = format_record_line(entry);
  EXPECT_EQ(line, "2026-12-12 18:00:05,20001,30003,警告,\"'=x，宽松：=a b" +
                      std::string(200 - 4, 'y') + "\",1,\"c\"\r\n");
  const std::optional<RecordEntry> back = parse_record_line(line.substr(0, line.size() - 2));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->rule, "=x");
  EXPECT_EQ(back->matched, "=a b" + std::string(200 - 4, 'y'));
}

}  // namespace
}  // namespace qunguan
