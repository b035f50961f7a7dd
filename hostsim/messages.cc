/*
 * Each message the tool prints comes from one table that holds an English and a Chinese UTF-8 text
 * per Msg id. say() finds the row by a linear search and copies its text byte by byte, putting the
 * caller's strings where the placeholders {1} to {9} stand. The language is chosen once per
 * process by operator_reads_chinese(), and say() asks it on every call. The order is
 * QUNGUAN_HOST_LANGUAGE first, then the first non-empty locale variable, then
 * system_language_is_chinese().
 */
#include "hostsim/messages.h"

#include <cstdlib>
#include <string>

#include "hostsim/host_platform.h"

namespace hostsim {
namespace {

// One row of kTable. Both texts use the same placeholder numbers but may place them in a different
// order: kSummaryMember prints {1} before {2} in English and {2} before {1} in Chinese, so callers
// pass args in one fixed order for both languages.
struct Entry {
  // say() matches rows by this id, not by position, so the table's order does not have to follow
  // the enum's order. kNotNumbers and kBadTime, for example, stand in a different order here than
  // in the enum.
  Msg id;
  // Shown when operator_reads_chinese() is false; may hold placeholders such as {1}.
  const char* english;
  // Shown when operator_reads_chinese() is true.
  const char* chinese;
};

// Texts are UTF-8 (u8 literals): plain literals are compiled to GBK.
const Entry kTable[] = {
    {Msg::kUsage,
     u8"usage: qunguan-host [--home DIR] [--module FILE] COMMAND ...\n"
     u8"  demo                    play the shipped demo (example 群管.ini and chat) in a "
     u8"temporary folder\n"
     u8"  chat [--group N] [--as QQ]\n"
     u8"                          send messages typed or piped in, one a line; /as QQ and "
     u8"/group N\n"
     u8"                          switch sender and group, /quit ends\n"
     u8"                          administrators' commands: #关键字+/-词, 白名单+/-QQ,\n"
     u8"                          清空警告#QQ#, 查询警告#QQ#, 查看关键字#, 查看白名单#, "
     u8"查看例外词#,\n"
     u8"                          查看链接白名单#, 查看设置#, 设置#名称#值#, 撤销警告#QQ#\n"
     u8"  replay LOG [--dry-run] [--json] [--verbose]\n"
     u8"                          send a chat log (group<TAB>member<TAB>text a line, or with\n"
     u8"                          YYYY-MM-DD HH:MM:SS<TAB> in front) and sum it up; --dry-run "
     u8"works\n"
     u8"                          on a copy of 群管.ini, --verbose shows every message and reply\n"
     u8"  check [FILE] [--json]   find what in a 群管.ini (default: the home's) would go wrong;\n"
     u8"                          exit status 0: nothing found, 1: problems found, 2: unreadable\n"
     u8"  describe                show the commands the module offers the host\n"
     u8"  log [--group N] [--member N] [--since YYYY-MM-DD] [--json]\n"
     u8"                          the lines of the moderation record (群管日志), oldest first\n"
     u8"  report [--since YYYY-MM-DD] [--html FILE]\n"
     u8"                          offences, removals, rules, groups and members of the record;\n"
     u8"                          --html writes the report page with charts to FILE\n"
     u8"--home DIR: the folder of 群管.ini (default: the current folder)\n"
     u8"--module FILE: the module to load (default: the one beside this program)\n"
     u8"--help: this text\n",
     u8"用法：qunguan-host [--home 文件夹] [--module 文件] 命令 ...\n"
     u8"  demo                    在临时文件夹里演示（示例 群管.ini 和示例聊天）\n"
     u8"  chat [--group 群号] [--as QQ号]\n"
     u8"                          逐行发送键入或管道送入的消息；/as QQ号、/group 群号 切换"
     u8"发送者和群，\n"
     u8"                          /quit 结束\n"
     u8"                          管理员命令：#关键字+/-词、白名单+/-QQ号、清空警告#QQ#、\n"
     u8"                          查询警告#QQ#、查看关键字#、查看白名单#、查看例外词#、\n"
     u8"                          查看链接白名单#、查看设置#、设置#名称#值#、撤销警告#QQ#\n"
     u8"  replay 聊天记录 [--dry-run] [--json] [--verbose]\n"
     u8"                          发送聊天记录（每行 群号<TAB>QQ号<TAB>内容，前面可加\n"
     u8"                          年-月-日 时:分:秒<TAB>）并汇总；\n"
     u8"                          --dry-run 只在 群管.ini 的副本上运行，--verbose 显示每条消息"
     u8"和回复\n"
     u8"  check [文件] [--json]   找出 群管.ini（默认：--home 里的）会出问题的地方；\n"
     u8"                          退出状态 0：没有问题，1：有问题，2：读不了\n"
     u8"  describe                列出插件向机器人提供的命令\n"
     u8"  log [--group 群号] [--member QQ号] [--since 年-月-日] [--json]\n"
     u8"                          按时间列出管理记录（群管日志）\n"
     u8"  report [--since 年-月-日] [--html 文件]\n"
     u8"                          统计记录里的违规、踢出、规则、群和成员；--html 写出带图表的"
     u8"网页\n"
     u8"--home 文件夹：群管.ini 所在的文件夹（默认：当前文件夹）\n"
     u8"--module 文件：要加载的插件（默认：本程序旁边的那个）\n"
     u8"--help：显示本说明\n"},
    {Msg::kSeeHelp, u8"qunguan-host: {1} (for usage see qunguan-host --help)\n",
     u8"qunguan-host：{1}（用法见 qunguan-host --help）\n"},
    {Msg::kNoCommand, u8"no command given", u8"没有给出命令"},
    {Msg::kUnknownCommand, u8"unknown command \"{1}\"", u8"没有“{1}”这个命令"},
    {Msg::kUnknownOption, u8"{2} has no option {1}", u8"{2} 没有 {1} 这个选项"},
    {Msg::kMissingValue, u8"{1} needs a value", u8"{1} 后面要跟一个值"},
    {Msg::kExtraArgument, u8"{2} takes no argument \"{1}\"", u8"{2} 不需要参数“{1}”"},
    {Msg::kMissingLog, u8"replay needs the chat log's file name", u8"replay 要跟聊天记录的文件名"},
    {Msg::kNotNumber, u8"{1} takes a QQ number (digits 0-9), not \"{2}\"",
     u8"{1} 要跟 QQ 号（半角数字 0-9），“{2}”不是"},
    {Msg::kNotDay, u8"{1} takes a date as YYYY-MM-DD, not \"{2}\"",
     u8"{1} 要跟 年-月-日 格式的日期，“{2}”不是"},
    {Msg::kFileMissing, u8"qunguan-host: cannot read {1}: there is no such file\n",
     u8"qunguan-host：读不了 {1}：没有这个文件\n"},
    {Msg::kFileIsFolder, u8"qunguan-host: cannot read {1}: it is a folder, not a file\n",
     u8"qunguan-host：读不了 {1}：这是文件夹，不是文件\n"},
    {Msg::kFileUnreadable, u8"qunguan-host: cannot read {1}: no permission, or not a plain file\n",
     u8"qunguan-host：读不了 {1}：没有权限，或不是普通文件\n"},
    {Msg::kSkipped, u8"{1}:{2}: skipped: {3}\n", u8"{1}:{2}：跳过：{3}\n"},
    {Msg::kSkippedMore, u8"{1}: {2} more lines skipped, not listed one by one\n",
     u8"{1}：另有 {2} 行被跳过，不再逐行列出\n"},
    {Msg::kNotUtf8, u8"cannot be converted to GBK (not UTF-8, or a character GBK does not have)",
     u8"无法转换成 GBK（不是 UTF-8，或含 GBK 没有的字符）"},
    {Msg::kNoTabs, u8"expected group<TAB>member<TAB>text", u8"格式应为 群号<TAB>QQ号<TAB>内容"},
    {Msg::kBadTime, u8"the time is no real moment written as YYYY-MM-DD HH:MM:SS",
     u8"时间应为真实存在的 年-月-日 时:分:秒"},
    {Msg::kNoTime, u8"no time in front, as the log's first message has",
     u8"前面没有时间，而这个记录的第一条消息有"},
    {Msg::kTimeInUntimed, u8"a time in front, which the log's first message has not",
     u8"前面有时间，而这个记录的第一条消息没有"},
    {Msg::kNotNumbers, u8"the group and the member must be QQ numbers (digits 0-9)",
     u8"群号和 QQ 号必须是半角数字 0-9"},
    {Msg::kLooksGbk,
     u8"{1}: the file looks like GBK (ANSI) text; chat logs are read as UTF-8: save it as UTF-8 "
     u8"and replay it again\n",
     u8"{1}：这个文件看起来是 GBK（ANSI）编码；聊天记录按 UTF-8 读取：请另存为 UTF-8 后再重放\n"},
    {Msg::kLooksBinary, u8"{1}: the file does not look like a chat log (most lines are not text)\n",
     u8"{1}：这个文件不像聊天记录（大部分行不是文字）\n"},
    {Msg::kMonthFileUtf8,
     u8"qunguan-host: {1} is saved as UTF-8 (the module writes GBK); it was read as UTF-8\n",
     u8"qunguan-host：{1} 存成了 UTF-8（插件写的是 GBK）；已按 UTF-8 读取\n"},
    {Msg::kRecordFolderUnreadable, u8"qunguan-host: cannot read the record folder {1}: {2}\n",
     u8"qunguan-host：读不了日志文件夹 {1}：{2}\n"},
    {Msg::kUntimedChecksOff,
     u8"note: {1} has no times, so flood (刷屏限制) and repeat (复读限制) checks are off for this "
     u8"replay: the module saw its messages an hour apart; to check them, put each message's time "
     u8"in front of it (YYYY-MM-DD HH:MM:SS<TAB>group<TAB>member<TAB>text)\n",
     u8"注意：{1} 没有时间，这次重放不查刷屏（刷屏限制）和复读（复读限制）：插件看到的消息"
     u8"之间都隔了一小时；要查这两项，请在每条消息前写上时间"
     u8"（年-月-日 时:分:秒<TAB>群号<TAB>QQ号<TAB>内容）\n"},
    {Msg::kClockNotSteered,
     u8"note: the module's clock could not be set to the messages' times ({1}); flood and repeat "
     u8"checks follow this replay's own clock\n",
     u8"注意：无法把插件的时钟设成消息的时间（{1}）；刷屏和复读按这次重放自己的时钟判断\n"},
    {Msg::kDryRun, u8"(dry run: the 群管.ini in the home folder was not changed)\n",
     u8"（试运行：--home 里的 群管.ini 没有改动）\n"},
    {Msg::kProgress, u8"replayed {1} of {2} messages", u8"已重放 {1} / {2} 条消息"},
    {Msg::kChatGreeting, u8"Chat as {1} in group {2}. /as QQ and /group N switch, /quit ends.\n",
     u8"以 {1} 的身份在群 {2} 聊天。/as QQ号、/group 群号 切换，/quit 结束。\n"},
    {Msg::kChatSkipped, u8"line {1}: skipped: {2}\n", u8"第 {1} 行：跳过：{2}\n"},
    {Msg::kChatNow, u8"(now {1} in group {2})\n", u8"（现在是 {1}，在群 {2}）\n"},
    {Msg::kChatControlBytes,
     u8"line {1}: not sent: it holds control characters (such as cursor keys)\n",
     u8"第 {1} 行：没有发送：含控制字符（例如方向键）\n"},
    {Msg::kChatBadSwitch, u8"line {1}: {2} takes a QQ number (digits 0-9); nothing was sent\n",
     u8"第 {1} 行：{2} 要跟 QQ 号（半角数字 0-9）；没有发送\n"},
    {Msg::kChatBadQuit, u8"line {1}: /quit takes no argument; nothing was sent\n",
     u8"第 {1} 行：/quit 不带参数；没有发送\n"},
    {Msg::kChatUnknownSlash,
     u8"line {1}: unknown {2}: the tool knows /as, /group and /quit; to send a message that begins "
     u8"with \"/\", begin it with \"//\"\n",
     u8"第 {1} 行：没有 {2} 这个指令：只有 "
     u8"/as、/group、/quit；要发送以“/”开头的消息，请以“//”开头\n"},
    {Msg::kSummaryHeading, u8"== Summary\n", u8"== 汇总\n"},
    {Msg::kSummaryMessages, u8"messages: {1}", u8"消息：{1}"},
    {Msg::kSummarySkipped, u8" ({1} skipped)", u8"（跳过 {1}）"},
    {Msg::kSummaryReplies, u8"replies: {1}\n", u8"回复：{1}\n"},
    {Msg::kSummaryOffences, u8"offences: {1} ({2}, {3})\n", u8"违规：{1}（{2}，{3}）\n"},
    {Msg::kSummaryRemovals, u8"removals: {1}\n", u8"踢出：{1}\n"},
    {Msg::kSummaryPerRule, u8"offences per rule:\n", u8"各规则的违规：\n"},
    {Msg::kSummaryPerMember, u8"hits per member (most first):\n", u8"各成员的违规（从多到少）：\n"},
    {Msg::kSummaryMember, u8"  {1} in group {2}: {3}, {4}\n", u8"  群 {2} 的 {1}：{3}，{4}\n"},
    {Msg::kOffenceOne, u8"{1} offence", u8"违规 {1} 次"},
    {Msg::kOffenceMany, u8"{1} offences", u8"违规 {1} 次"},
    {Msg::kRemovalOne, u8"{1} removal", u8"踢出 {1} 次"},
    {Msg::kRemovalMany, u8"{1} removals", u8"踢出 {1} 次"},
    {Msg::kWarningOne, u8"{1} warning", u8"警告 {1}"},
    {Msg::kWarningMany, u8"{1} warnings", u8"警告 {1}"},
    {Msg::kRemovalReplyOne, u8"{1} removal reply", u8"踢出回复 {1}"},
    {Msg::kRemovalReplyMany, u8"{1} removal replies", u8"踢出回复 {1}"},
    {Msg::kLineOne, u8"{1} line", u8"{1} 行"},
    {Msg::kLineMany, u8"{1} lines", u8"{1} 行"},
    {Msg::kSummaryMoreRules, u8"  ... and {1} more rules\n", u8"  ……另有 {1} 条规则\n"},
    {Msg::kSummaryMoreMembers, u8"  ... and {1} more members\n", u8"  ……另有 {1} 名成员\n"},
    {Msg::kRuleUnknown, u8"(rule not known: 记录日志=0)", u8"（规则不明：记录日志=0）"},
    {Msg::kKindKeyword, u8"keyword", u8"关键字"},
    {Msg::kKindLink, u8"link", u8"链接"},
    {Msg::kKindRepeat, u8"repeat", u8"复读"},
    {Msg::kKindFlood, u8"flood", u8"刷屏"},
    {Msg::kDescribeHeading, u8"The commands the module offers ({1} blocks):\n",
     u8"插件提供的命令（共 {1} 项）：\n"},
    {Msg::kDescribeCommand, u8"- {1}\n", u8"- {1}\n"},
    {Msg::kDescribeCommandWord, u8"    command word: {1}\n", u8"    命令词：{1}\n"},
    {Msg::kDescribeEveryMessage, u8"    every other group message\n", u8"    其他所有群消息\n"},
    {Msg::kDescribeExport, u8"    export: {1}\n", u8"    导出函数：{1}\n"},
    {Msg::kDescribePattern, u8"    pattern: {1}\n", u8"    格式：{1}\n"},
};

// A prefix test: rfind with position 0 can only match at the start. So "zh_CN.UTF-8" and "zh" give
// true, while "en_US.UTF-8", "C" and a null pointer give false.
bool locale_says_chinese(const char* value) {
  return value != nullptr && (std::string_view(value).rfind("zh", 0) == 0);
}

// Decides the language once. A set, non-empty variable always decides, even if it names a language
// other than Chinese.
bool choose_chinese() {
  // An empty QUNGUAN_HOST_LANGUAGE counts as unset and falls through to the locale. Any other
  // value that does not start with "zh" means English, so "en", "fr" and "EN" all give English.
  if (const char* chosen = std::getenv("QUNGUAN_HOST_LANGUAGE"); chosen != nullptr && *chosen) {
    return std::string_view(chosen).rfind("zh", 0) == 0;
  }
  // The first of the locale variables that is set decides, as for any POSIX program.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // Empty values are skipped, so LC_ALL= (set but empty) lets LC_MESSAGES decide. With LC_ALL=C
    // and LANG=zh_CN the answer is English, because LC_ALL is checked first and is not Chinese.
    if (const char* value = std::getenv(name); value != nullptr && *value) {
      return locale_says_chinese(value);
    }
  }
  // Reached only when none of the three variables holds a value; the platform layer then gives its
  // own answer.
  return system_language_is_chinese();
}

}  // namespace

// The function-local static is initialised on the first call only, and C++ makes that
// initialisation happen once even across threads. Changes to the environment after the first call
// have no effect on the language.
bool operator_reads_chinese() {
  static const bool chinese = choose_chinese();
  return chinese;
}

// If no row has this id, text stays empty and the result is an empty string; no error is raised.
std::string say(Msg message, std::initializer_list<std::string_view> args) {
  std::string_view text;
  for (const Entry& entry : kTable) {
    if (entry.id == message) {
      // The language is asked for each call, but it is computed only once, so every message in a
      // run uses the same language.
      text = operator_reads_chinese() ? entry.chinese : entry.english;
      break;
    }
  }
  std::string out;
  // The text is copied one byte at a time. Multibyte UTF-8 sequences pass through unchanged,
  // because their bytes are all 0x80 or above and can never be taken for the ASCII '{', '}' or
  // digits.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a single digit 1-9 between braces counts as a placeholder. "{10}" or a lone "{" is
    // copied literally, so a text can hold no more than nine arguments.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
      // Placeholder digits count from 1 and args from 0: "{1}" becomes index 0 and "{3}" becomes
      // index 2.
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      // A placeholder with no matching argument is dropped silently, and extra arguments are
      // ignored. For example, say(Msg::kUnknownOption, {"--x", "log"}) gives "log has no option
      // --x".
      if (index < args.size()) out += *(args.begin() + index);
      // Skips the digit and the closing brace; the loop's ++i then steps past the '}'.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace hostsim
