// One line of the moderation record: the month files in 群管日志 are CSV in GBK with CR LF line
// ends and a header row, so that a Chinese spreadsheet program opens them as they are:
//   时间,群号,QQ号,动作,规则,次数,内容
//   2026-12-12 18:00:05,20001,30003,警告,"代练",1,"找代练，私聊"
// 规则 and 内容 are always quoted (a keyword may hold a comma); a quote inside is doubled. The
// other columns are digits, a time or one of the action words and are never quoted. GBK second
// bytes start at 0x40, above the comma, the quote and the line ends, so quoting byte by byte
// never splits a character.
//
// A keyword hit that did not match as written, and a link, say in 规则 what matched and how,
// after the rule and a full-width comma (which no listed keyword holds): "代练，谐音：带练" is the
// keyword 代练 matched by 带练 in the message, "链接，域名：evil.example" a forbidden link. The
// columns stay seven, so a reader that knows nothing of it reads the line, with the explanation
// as part of the rule. A line without one (every line written before there were any) is a
// keyword that matched as written, or a rule that names no text.
//
// A spreadsheet takes a cell that starts with "=", "+", "-" or "@" (or a tab or a CR) for a
// formula, and a member can write any of them: such a 规则 or 内容 cell is written with a "'" in
// front ("=HYPERLINK(...)" is stored as "'=HYPERLINK(...)"), which a spreadsheet shows as text.
// A text that already starts with "'"s followed by one of them gets one "'" more, so reading
// takes exactly one away and gives back what was written.
#ifndef QUNGUAN_RECORD_RECORD_LINE_H_
#define QUNGUAN_RECORD_RECORD_LINE_H_

#include <optional>
#include <string>
#include <string_view>

namespace qunguan {

// The 动作 words.
inline constexpr std::string_view kActionWarning = "警告";
inline constexpr std::string_view kActionRemoval = "踢出";
inline constexpr std::string_view kActionClear = "清空警告";
inline constexpr std::string_view kActionKeywordAdded = "添加关键字";
inline constexpr std::string_view kActionKeywordDeleted = "删除关键字";
inline constexpr std::string_view kActionWhitelistAdded = "添加白名单";
inline constexpr std::string_view kActionWhitelistDeleted = "删除白名单";
inline constexpr std::string_view kActionSetting = "设置";
inline constexpr std::string_view kActionTakeBack = "撤销警告";
inline constexpr std::string_view kActionSaveFailed = "保存失败";
// A hit that 同音处理=记录 records without a warning or a count.
inline constexpr std::string_view kActionNotedOnly = "只记录";

// The words that say in 规则 how a hit matched: the match ways (filter/match_explanation.h) and,
// for a link, the domain.
inline constexpr std::string_view kHowWords[] = {"原文", "宽松", "谐音", "拼音", "域名"};

// The header row with its line end.
inline constexpr std::string_view kRecordHeader = "时间,群号,QQ号,动作,规则,次数,内容\r\n";

// 内容 keeps at most this many bytes of the message.
inline constexpr std::size_t kRecordContentLimit = 200;

// One line's columns, GBK, as written (time "YYYY-MM-DD HH:MM:SS").
struct RecordEntry {
  std::string time;
  std::string group;
  std::string member;
  std::string action;
  std::string rule;
  std::string count;
  std::string content;
  // What matched and how, on a hit's line that says (a kHowWords word); both empty otherwise.
  std::string how = {};
  std::string matched = {};
};

// The line for `entry`, ending in CR LF. 规则 is the rule followed, where `how` is not empty,
// by "，", `how`, "：" and `matched`. Every CR or LF byte of the rule, `matched` and 内容
// becomes a space (a CR LF pair becomes one space), then `matched` and 内容 are each cut to
// kRecordContentLimit bytes at a character start (a two-byte character that would straddle the
// limit is left out whole), then each of the two gets its "'" in front where a spreadsheet would
// read a formula.
//   format_record_line({"2026-12-12 18:00:05", "20001", "30003", "警告", "代练", "1", "a\"b"})
//     == "2026-12-12 18:00:05,20001,30003,警告,\"代练\",1,\"a\"\"b\"\r\n"
std::string format_record_line(const RecordEntry& entry);

// The columns of one line of a month file, given without its line end; nothing when it does
// not have seven columns, a quoted column is not closed, or the time is not of the form
// "YYYY-MM-DD HH:MM:SS" (the header row among others). 规则 and 内容 come without the "'" that
// format_record_line put in front of them. On a line of a hit (警告, 踢出, 保存失败, 只记录), a
// 规则 whose first "，" is followed by a kHowWords word and "：" gives the rule before the comma,
// `how` and `matched`; any other 规则 is the rule whole.
std::optional<RecordEntry> parse_record_line(std::string_view line);

// `text` as a spreadsheet cell that is never read as a formula: with a "'" in front when it
// starts with "'"s (or none) followed by "=", "+", "-", "@", a tab or a CR; as it is otherwise.
//   formula_safe_cell("=1+1") == "'=1+1"; formula_safe_cell("'-x") == "''-x";
//   formula_safe_cell("'x") == "'x"
std::string formula_safe_cell(std::string_view text);

// The cell's text as formula_safe_cell was given it.  cell_text("''-x") == "'-x".
std::string_view cell_text(std::string_view cell);

// `text` without its last bytes beyond `limit`, cut at a character start.
//   cut_at_character("ab\xB0\xA1", 3) == "ab"
std::string_view cut_at_character(std::string_view text, std::size_t limit);

// The month file's name for a year and month: "2026-03.csv". The name is ASCII on every system.
std::string record_file_name(int year, int month);

// The year and month a month file's name stands for; nothing for any other name.
//   record_file_month("2026-03.csv") == {2026, 3}; record_file_month("2026-3.csv") == nothing.
struct RecordMonth {
  int year;
  int month;
};
std::optional<RecordMonth> record_file_month(std::string_view name);

}  // namespace qunguan

#endif  // QUNGUAN_RECORD_RECORD_LINE_H_
