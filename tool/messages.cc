/*
 * Holds every text the tool shows the operator, each in English and Chinese, and turns a message
 * id plus arguments into the finished string. The language is chosen once per process: the
 * QUNGUAN_HOST_LANGUAGE variable first, then the POSIX locale variables, then the system's own
 * language. The result is cached by operator_reads_chinese. say and say_gbk both look up the text
 * through text_of and message_text, then pass it to fill, which replaces each "{n}" with its
 * argument. They differ only in what happens to the table's own words: say keeps them as UTF-8,
 * while say_gbk converts them to GBK and leaves the arguments as given.
 */
#include "tool/messages.h"

#include <cstdlib>
#include <string>

#include "tool/host_platform.h"

namespace hostsim {
namespace {

// One row of kTable, tying a message id to its two texts. message_text scans the rows in order, so
// if an id appeared twice only its first row would ever be shown. An id with no row yields an
// empty text. Both pointers name string literals, which live for the whole run, so the views
// handed out by message_text never dangle.
struct Entry {
  // The key message_text compares against; the rows need no particular order, because the lookup
  // reads them all.
  Msg id;
  // UTF-8 text that may hold placeholders "{1}" to "{9}", which fill replaces with the caller's
  // arguments. A trailing "\n" belongs to the text itself and reaches the caller unchanged, so
  // texts with and without one are not interchangeable.
  const char* english;
  // Holds the same placeholders as the English text but may use them in another order. For
  // example, kSummaryMember writes {2} before {1}. This works because fill picks each argument by
  // the digit inside the braces, not by where the placeholder stands.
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
     u8"                          live state (warning counts, offence times) is listed apart;\n"
     u8"                          exit status 0: no problems, 1: problems found, 2: unreadable\n"
     u8"  describe                show the commands the module offers the host\n"
     u8"  init                    write a starter 群管.ini with comments (GBK) into the home "
     u8"folder;\n"
     u8"                          an existing one is never replaced\n"
     u8"  log [--group N] [--member N] [--since YYYY-MM-DD] [--json]\n"
     u8"                          the lines of the moderation record (群管日志), oldest first\n"
     u8"  report [--group N] [--since YYYY-MM-DD] [--html FILE]\n"
     u8"                          offences, removals, rules, groups and members of the record;\n"
     u8"                          --html writes the report page with charts to FILE\n"
     u8"  lists export --group N [--what LIST]\n"
     u8"                          the group's own items of LIST, one a line; LIST is 关键字\n"
     u8"                          (keywords, the default), 白名单, 例外词 or 链接白名单; the\n"
     u8"                          items every group shares from [群管] are not included\n"
     u8"  lists import --group N FILE [--what LIST] [--replace] [--dry-run]\n"
     u8"                          add the items of FILE (UTF-8 or GBK, one a line), skipping\n"
     u8"                          those listed and refusing, by line, those the module refuses;\n"
     u8"                          --replace makes FILE the whole list, --dry-run shows the\n"
     u8"                          list it would make; exit status 1 when a line was refused\n"
     u8"  lists copy --from A --to B [--dry-run]\n"
     u8"                          copy group A's lists and settings (every key of [A] but\n"
     u8"                          warning counts, offence times and 原值) into [B]\n"
     u8"chat and replay (without --dry-run) change the home's 群管.ini and write its record\n"
     u8"(群管日志), as a host does\n"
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
     u8"                          当前状态（警告次数、违规时间）另外列出；\n"
     u8"                          退出状态 0：没有问题，1：有问题，2：读不了\n"
     u8"  describe                列出插件向机器人提供的命令\n"
     u8"  init                    在 --home 文件夹里写一个带注释的起步 群管.ini（GBK 编码）；\n"
     u8"                          已有的不会被覆盖\n"
     u8"  log [--group 群号] [--member QQ号] [--since 年-月-日] [--json]\n"
     u8"                          按时间列出管理记录（群管日志）\n"
     u8"  report [--group 群号] [--since 年-月-日] [--html 文件]\n"
     u8"                          统计记录里的违规、踢出、规则、群和成员；--html 写出带图表的"
     u8"网页\n"
     u8"  lists export --group 群号 [--what 列表]\n"
     u8"                          逐行列出本群自己的列表项；列表是 关键字（默认）、白名单、\n"
     u8"                          例外词 或 链接白名单；[群管] 里各群共用的项不列出\n"
     u8"  lists import --group 群号 文件 [--what 列表] [--replace] [--dry-run]\n"
     u8"                          把文件（UTF-8 或 GBK，每行一项）里的项加进列表，已有的跳过，\n"
     u8"                          插件不收的按行号报出；--replace 用文件替换整个列表，\n"
     u8"                          --dry-run 只显示结果；有不收的行时退出状态为 1\n"
     u8"  lists copy --from 群A --to 群B [--dry-run]\n"
     u8"                          把群A的列表和设置（[群A] 里除警告次数、警告时间和原值以外的\n"
     u8"                          每个键）复制到 [群B]\n"
     u8"chat 和 replay（不加 --dry-run 时）像真的机器人一样修改 --home 里的 群管.ini 并写"
     u8"管理记录（群管日志）\n"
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
    {Msg::kNotGroupNumber, u8"{1} takes a group number (digits 0-9), not \"{2}\"",
     u8"{1} 要跟群号（半角数字 0-9），“{2}”不是"},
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
    {Msg::kNotUtf8, u8"not UTF-8 text", u8"不是 UTF-8 文字"},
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
    {Msg::kChatReplaced,
     u8"line {1}: sent with \"?\" for the characters GBK does not have (such as emoji), as a "
     u8"host sends it\n",
     u8"第 {1} 行：GBK 没有的字符（例如表情符号）换成“?”发送，和机器人程序一样\n"},
    {Msg::kChatNow, u8"(now {1} in group {2})\n", u8"（现在是 {1}，在群 {2}）\n"},
    {Msg::kChatControlBytes,
     u8"line {1}: not sent: it holds control characters (such as cursor keys)\n",
     u8"第 {1} 行：没有发送：含控制字符（例如方向键）\n"},
    {Msg::kChatBadGroup, u8"line {1}: /group takes a group number (digits 0-9); nothing was sent\n",
     u8"第 {1} 行：/group 要跟群号（半角数字 0-9）；没有发送\n"},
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
    {Msg::kSummaryReplaced,
     u8"messages with characters GBK does not have (sent with \"?\" in their place): {1}\n",
     u8"含 GBK 没有的字符的消息（这些字符换成“?”发送）：{1}\n"},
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
    {Msg::kHomeCheckHeading, u8"qunguan-host: {1}: {2}, as qunguan-host check finds:\n",
     u8"qunguan-host：{1}：{2}，qunguan-host check 的结果如下：\n"},
    {Msg::kHomeCheckMore, u8"  ({1} more: qunguan-host check lists them all)\n",
     u8"  （另有 {1} 个：qunguan-host check 会全部列出）\n"},
    {Msg::kHomeCheckUsed, u8"qunguan-host: the module starts with the file as it is\n",
     u8"qunguan-host：插件照原样使用这个文件启动\n"},
    {Msg::kHomeCheckDemo,
     u8"qunguan-host: the demo uses its own example; chat and replay use this file\n",
     u8"qunguan-host：演示使用自带的示例；chat 和 replay 使用这个文件\n"},
    {Msg::kNoStoreInHome,
     u8"qunguan-host: note: there is no 群管.ini in {1}; the module starts without administrators "
     u8"or keywords\n",
     u8"qunguan-host：注意：{1} 里没有 群管.ini；插件启动时没有管理员，也没有关键字\n"},
    {Msg::kCannotMakeTemp, u8"qunguan-host: cannot make a temporary folder\n",
     u8"qunguan-host：无法创建临时文件夹\n"},
    {Msg::kCannotWrite, u8"qunguan-host: cannot write {1}\n", u8"qunguan-host：无法写入 {1}\n"},
    {Msg::kCannotCopy, u8"qunguan-host: cannot copy {1}: {2}\n",
     u8"qunguan-host：无法复制 {1}：{2}\n"},
    {Msg::kNoSuchFolder, u8"qunguan-host: no such folder: {1}\n",
     u8"qunguan-host：没有这个文件夹：{1}\n"},
    {Msg::kCannotLoadStandIn,
     u8"qunguan-host: cannot load the stand-in host API library {1}: {2}\n",
     u8"qunguan-host：无法加载替身机器人接口库 {1}：{2}\n"},
    {Msg::kCannotLoadModule, u8"qunguan-host: cannot load the module {1}: {2}\n",
     u8"qunguan-host：无法加载插件 {1}：{2}\n"},
    {Msg::kSystemError, u8"error {1}", u8"错误 {1}"},
    {Msg::kCannotPrepare, u8"qunguan-host: cannot prepare {1}\n", u8"qunguan-host：无法准备 {1}\n"},
    {Msg::kCannotStart, u8"qunguan-host: cannot start {1}\n", u8"qunguan-host：无法启动 {1}\n"},
    {Msg::kWriteBackFailed, u8"qunguan-host: cannot write back {1}\n",
     u8"qunguan-host：无法写回 {1}\n"},
    {Msg::kWriteBackLost,
     u8"qunguan-host: cannot write back {1}, nor keep the module's result beside it: the changes "
     u8"of this run are lost\n",
     u8"qunguan-host：无法写回 {1}，也无法把插件的结果存在它旁边：这次运行的改动丢失了\n"},
    {Msg::kWriteBackKept,
     u8"qunguan-host: {1} {2}; the module's result is kept in {3} (compare the two and carry over "
     u8"what is missing)\n",
     u8"qunguan-host：{1} {2}；插件的结果存在 {3}（请对比两个文件，把缺少的内容补过去）\n"},
    {Msg::kWriteBackHeld, u8"could not be replaced (another program may hold it open)",
     u8"无法替换（可能有别的程序打开着它）"},
    {Msg::kWriteBackChanged, u8"changed while the module ran, so it was left as it is",
     u8"在插件运行期间被改过，所以保持原样"},
    {Msg::kRecordWriteBackFailed, u8"qunguan-host: cannot write back {1}: {2}\n",
     u8"qunguan-host：无法写回 {1}：{2}\n"},
    {Msg::kMonthFilesRead, u8"month files read: {1}\n", u8"读取的月份文件：{1}\n"},
    {Msg::kReportPage, u8"report page: {1}\n", u8"报告网页：{1}\n"},
    {Msg::kRecordUnreadableLines, u8"qunguan-host: {1} line(s) of the record could not be read:\n",
     u8"qunguan-host：日志里有 {1} 行读不了：\n"},
    {Msg::kRecordFailure, u8"qunguan-host: {1}\n", u8"qunguan-host：{1}\n"},
    {Msg::kRecordFolderUnreachable, u8"cannot be reached", u8"无法访问"},
    {Msg::kRecordNotFolder,
     u8"{1} is not a folder, so the module cannot write its record there: rename or move that file "
     u8"away",
     u8"{1} 不是文件夹，插件无法在那里写日志：请把这个文件改名或移走"},
    {Msg::kMonthFileUnreadable, u8"{1}: cannot be read", u8"{1}：读不了"},
    {Msg::kReportLines, u8"lines: {1}\n", u8"行数：{1}\n"},
    {Msg::kReportOffences, u8"offences: {1}\n", u8"违规：{1}\n"},
    {Msg::kReportRemovals, u8"removals: {1}\n", u8"踢出：{1}\n"},
    {Msg::kReportSaveFailures, u8"save failures: {1}\n", u8"保存失败：{1}\n"},
    {Msg::kReportUnreadable, u8"unreadable lines: {1}\n", u8"读不了的行：{1}\n"},
    {Msg::kReportPerRule, u8"offences per rule:\n", u8"各规则的违规：\n"},
    {Msg::kReportPerGroup, u8"offences per group:\n", u8"各群的违规：\n"},
    {Msg::kReportTopMembers, u8"members with the most offences (group member):\n",
     u8"违规最多的成员（群号 QQ号）：\n"},
    {Msg::kReportNone, u8"  (none)\n", u8"  （无）\n"},
    {Msg::kCheckNone, u8"{1}: no problems found\n", u8"{1}：没有发现问题\n"},
    {Msg::kCheckCount, u8"{1}: {2}\n", u8"{1}：{2}\n"},
    {Msg::kProblemOne, u8"{1} problem", u8"{1} 个问题"},
    {Msg::kProblemMany, u8"{1} problems", u8"{1} 个问题"},
    {Msg::kCheckLine, u8"line {1}", u8"第 {1} 行"},
    {Msg::kCheckFile, u8"file", u8"整个文件"},
    {Msg::kCheckFinding, u8"{1}: {2}\n", u8"{1}：{2}\n"},
    {Msg::kCheckFix, u8"  fix: {1}\n", u8"  改法：{1}\n"},
    {Msg::kCheckUtf16, u8"the file is saved as UTF-16 (Unicode); the module reads GBK",
     u8"文件存成了 UTF-16（Unicode）；插件读的是 GBK"},
    {Msg::kCheckBom,
     u8"the file begins with a UTF-8 byte-order mark, which hides its first section heading",
     u8"文件开头有 UTF-8 的 BOM，第一个节名因此读不到"},
    {Msg::kCheckUtf8,
     u8"the file is saved as UTF-8; the module reads GBK, so no Chinese section or key is found "
     u8"(no administrator, no keyword, no error anywhere)",
     u8"文件存成了 UTF-8；插件读的是 "
     u8"GBK，所以读不到任何中文的节和键（没有管理员、没有关键字，也不报错）"},
    {Msg::kFixSaveGbk, u8"save it again as GBK (in Notepad: Save As, encoding ANSI)",
     u8"重新存成 GBK（记事本：另存为，编码选 ANSI）"},
    {Msg::kCheckKeyOutside, u8"a key before the first section heading is never read",
     u8"第一个节名之前的键永远不会被读"},
    {Msg::kFixKeyOutside, u8"move it below its section heading, e.g. [群管]",
     u8"移到它的节名下面，例如 [群管]"},
    {Msg::kCheckUnreadableLine,
     u8"the line is no section heading, no key=value and no comment; it is ignored",
     u8"这一行不是节名、不是 键=值，也不是注释；插件忽略它"},
    {Msg::kFixUnreadableLine,
     u8"join it to the value it belongs to, or begin it with \";\" to make it a comment",
     u8"把它接回所属的值，或在开头加“;”使它成为注释"},
    {Msg::kCheckSectionAgain, u8"the section appears again here; only its first appearance is read",
     u8"这个节在这里又出现了；只有第一次出现的有效"},
    {Msg::kFixSectionAgain, u8"move these keys into the first [{1}] and remove this heading",
     u8"把这些键移到第一个 [{1}] 里，并删掉这个节名"},
    {Msg::kCheckNotGroup, u8"the section name is not a group number, so the module never reads it",
     u8"节名不是群号，插件永远不会读它"},
    {Msg::kFixNotGroup, u8"name the section after the QQ group's number, e.g. [20001]",
     u8"用 QQ 群号作节名，例如 [20001]"},
    {Msg::kCheckKeyAgain, u8"the key appears again here; only its first line is read",
     u8"这个键在这里又出现了；只有第一行有效"},
    {Msg::kFixKeyAgain, u8"keep one line for the key", u8"这个键只留一行"},
    {Msg::kCheckAtLimit,
     u8"the value is {1} bytes long, at the module's read limit of {2} bytes: its end is not read "
     u8"and the list cannot change",
     u8"这个值长 {1} 字节，达到插件的读取上限 {2} 字节：末尾读不到，列表也不能再改"},
    {Msg::kFixAtLimit, u8"shorten it, e.g. remove entries no longer needed",
     u8"缩短它，例如删掉不再需要的项"},
    {Msg::kCheckNotGbk,
     u8"the value holds bytes that are not GBK text: they match nothing and show as garbage",
     u8"值里有不是 GBK 文字的字节：它们什么也匹配不到，显示出来是乱码"},
    {Msg::kFixNotGbk, u8"write the value again in GBK, or remove those bytes",
     u8"用 GBK 重新写这个值，或删掉这些字节"},
    {Msg::kCheckUnknownAdminKey, u8"unknown key: the module reads only 管理员, 超级管理员{1} here",
     u8"不认识的键：这里插件只读 管理员、超级管理员{1}"},
    {Msg::kCheckUnknownGroupKey,
     u8"unknown key: a group's section holds 关键字, 白名单, <QQ>警告记录, <QQ>警告时间{1}",
     u8"不认识的键：群的小节里可以有 关键字、白名单、<QQ>警告记录、<QQ>警告时间{1}"},
    {Msg::kKeySeparator, u8", ", u8"、"},
    {Msg::kFixSpelling, u8"check the key's spelling", u8"检查键名的拼写"},
    {Msg::kCheckNoAdminSection,
     u8"there is no [群管] section, so there is no administrator: every command is refused",
     u8"没有 [群管] 节，也就没有管理员：所有命令都会被拒绝"},
    {Msg::kFixNoAdminSection, u8"add [群管] with 管理员=<QQ>， and 超级管理员=<QQ>，",
     u8"加上 [群管] 节，写上 管理员=<QQ>， 和 超级管理员=<QQ>，"},
    {Msg::kCheckNoAdmins, u8"both administrator lists are empty: every command is refused",
     u8"两个管理员名单都是空的：所有命令都会被拒绝"},
    {Msg::kFixNoAdmins,
     u8"write at least one QQ number under 管理员= or 超级管理员=, followed by \"，\"",
     u8"在 管理员= 或 超级管理员= 后面至少写一个 QQ 号，后面跟“，”"},
    {Msg::kCheckAdminFullWidth,
     u8"entry {1} is written in full-width digits, which the module does not read",
     u8"条目 {1} 用了全角数字，插件读不出"},
    {Msg::kFixDigits, u8"write it with the digits 0-9: {1}，", u8"改用半角数字 0-9：{1}，"},
    {Msg::kCheckAdminNotNumber, u8"entry {1} is not a number: it makes no one an administrator",
     u8"条目 {1} 不是号码：不会让任何人成为管理员"},
    {Msg::kFixAdminNumber,
     u8"write the administrator's QQ number in digits 0-9, followed by \"，\"",
     u8"写管理员的 QQ 号（半角数字 0-9），后面跟“，”"},
    {Msg::kCheckAdminNotPlain, u8"entry {1} is not a plain number: the module reads it as {2}",
     u8"条目 {1} 不是单纯的号码：插件把它读成 {2}"},
    {Msg::kAnd, u8" and ", u8" 和 "},
    {Msg::kFixOnlyNumbers, u8"write only QQ numbers, each followed by \"，\"",
     u8"只写 QQ 号，每个后面跟“，”"},
    {Msg::kCheckEmptyEntry, u8"entry {1} is empty (\"，\" twice in a row, or at the start)",
     u8"第 {1} 项是空的（连续两个“，”，或开头就是“，”）"},
    {Msg::kFixExtraComma, u8"remove the extra \"，\"", u8"删掉多余的“，”"},
    {Msg::kCheckBlanks, u8"entry {1} has blanks at its ends, which count as part of it",
     u8"条目 {1} 两端有空格，空格也算在这一项里"},
    {Msg::kFixBlanks, u8"remove the blanks: {1}，", u8"删掉空格：{1}，"},
    {Msg::kCheckComma, u8"entry {1} holds an ASCII comma: it is one entry, not several",
     u8"条目 {1} 含有半角逗号：它是一项，不是几项"},
    {Msg::kFixComma, u8"separate entries with the full-width \"，\"", u8"用全角的“，”分隔各项"},
    {Msg::kCheckTwice, u8"entry {1} is listed twice", u8"条目 {1} 重复了"},
    {Msg::kFixTwice, u8"remove the second one", u8"删掉第二个"},
    {Msg::kCheckHalf, u8"entry {1} ends in half a character", u8"条目 {1} 末尾只有半个汉字"},
    {Msg::kFixHalf, u8"write the keyword again, or remove it", u8"重新写这个关键字，或删掉它"},
    {Msg::kCheckMemberFullWidth, u8"entry {1} is written in full-width digits and never matches",
     u8"条目 {1} 用了全角数字，永远不会匹配"},
    {Msg::kCheckMemberNotNumber, u8"entry {1} is not a QQ number and never matches",
     u8"条目 {1} 不是 QQ 号，永远不会匹配"},
    {Msg::kFixMemberNumber, u8"write the member's QQ number in digits 0-9",
     u8"写成员的 QQ 号（半角数字 0-9）"},
    {Msg::kCheckNoLastComma, u8"the last entry {1} has no \"，\" after it",
     u8"最后一项 {1} 后面没有“，”"},
    {Msg::kFixNoLastComma, u8"end the list with \"，\"", u8"在列表末尾加上“，”"},
    {Msg::kCheckKeyNotMember, u8"the key is not a QQ number followed by {1}, so it is never read",
     u8"键名不是 QQ 号加 {1}，插件永远不会读它"},
    {Msg::kFixKeyNotMember, u8"write it as <QQ number>{1}, or remove it",
     u8"写成 <QQ号>{1}，或删掉它"},
    {Msg::kCheckBadTime,
     u8"entry {1} is not a time like 2026-12-12 19:40:05: the module leaves it out, and the "
     u8"offence it stood for counts as made at the member's next offence",
     u8"条目 {1} 不是 2026-12-12 19:40:05 "
     u8"这样的时间：插件跳过它，这次违规当作发生在该成员的下一次违规时"},
    {Msg::kFixBadTime, u8"write the time as YYYY-MM-DD HH:MM:SS followed by \"，\", or remove it",
     u8"把时间写成 年-月-日 时:分:秒，后面跟“，”，或删掉它"},
    {Msg::kCheckCountNotNumber,
     u8"the warning count {1} is not a number: the module reads it as {2}",
     u8"警告次数 {1} 不是数字：插件把它读成 {2}"},
    {Msg::kFixCountNotNumber, u8"write the count in digits 0-9, or leave it empty",
     u8"用半角数字 0-9 写次数，或留空"},
    {Msg::kCheckCountHigh,
     u8"the warning count stands at {1}: the member's next offence removes them",
     u8"警告次数已是 {1}：该成员下一次违规就会被踢"},
    {Msg::kFixCountHigh, u8"lower it or leave it empty (an administrator can send 清空警告#{1}#)",
     u8"改小或留空（管理员可以发送 清空警告#{1}#）"},
    {Msg::kCheckCountHighAdmin,
     u8"the warning count stands at {1}: the next offence removes this member, an administrator "
     u8"(in {2}), from the group",
     u8"警告次数已是 {1}：这名成员是管理员（在 {2} 名单里），下一次违规就会被踢出本群"},
    {Msg::kStateOffenceTimes,
     u8"offence times kept: {1}; with 警告有效天数={2} the oldest lapses at {3}",
     u8"记着 {1} 次违规的时间；警告有效天数={2}，最早的一次在 {3} 失效"},
    {Msg::kStateHeading,
     u8"live state (the module's own counts and times; information, not problems):\n",
     u8"当前状态（插件自己记的次数和时间；仅供参考，不是问题）：\n"},
    {Msg::kStateChange, u8"  to change it: {1}\n", u8"  要改时：{1}\n"},
    {Msg::kCheckDefaultOnly,
     u8"the setting is read only in [{1}], as every group's setting; in a group's section it is "
     u8"never read",
     u8"这个设置只在 [{1}] 里读，对所有群有效；写在群的小节里永远不会被读"},
    {Msg::kFixDefaultOnly, u8"move it to [{1}], or remove it", u8"移到 [{1}] 里，或删掉它"},
    {Msg::kCheckBadValue, u8"the value {1} is not valid ({2}){3}", u8"值 {1} 无效（{2}）{3}"},
    {Msg::kEffectAbsent, u8": the module takes the setting as absent", u8"：插件当作没写这个设置"},
    {Msg::kEffectDefault,
     u8": the module takes the setting as absent, and the group gets the default in [{1}]",
     u8"：插件当作没写这个设置，本群改用 [{1}] 里的值"},
    {Msg::kEffectBuiltIn,
     u8": the group's value stands and the module uses its built-in behaviour for the group; the "
     u8"default in [{1}] does not apply",
     u8"：本群的值仍然算数，插件对本群按内置的方式处理；[{1}] 里的值不适用"},
    {Msg::kFixBadValue, u8"correct the value ({1}), or remove the line{2}",
     u8"改正这个值（{1}），或删掉这一行{2}"},
    {Msg::kFixBadValueInChat,
     u8" (an administrator can send 设置#{1}#value# in the group, or 设置#{1}## to remove it)",
     u8"（管理员可以在群里发送 设置#{1}#值#，或用 设置#{1}## 删除本群的值）"},
    {Msg::kCheckShielded,
     u8"keyword {1} is also an exception (例外词 {2}): every message that holds it is let through, "
     u8"so the keyword never hits",
     u8"关键字 {1} 同时是例外词（例外词 {2}）：含有它的消息全都放过，这个关键字永远不会命中"},
    {Msg::kFixShielded, u8"remove {1} from 例外词, or write a longer phrase that holds the keyword",
     u8"从例外词里删掉 {1}，或改写成包含这个关键字的更长的词"},
    {Msg::kCheckHidden, u8"and {1} more {2}, not listed one by one (the first on line {3})",
     u8"另有 {1} 个{2}，不再逐个列出（第一个在第 {3} 行）"},
    {Msg::kFixHidden, u8"fix them as the ones above, then check again",
     u8"照上面的改法改正，然后再检查一次"},
    {Msg::kHiddenKeyOutside, u8"keys before the first section heading", u8"第一个节名之前的键"},
    {Msg::kHiddenUnreadableLine, u8"lines that are no section heading, no key=value and no comment",
     u8"不是节名、不是 键=值、也不是注释的行"},
    {Msg::kHiddenSectionAgain, u8"later appearances of the section", u8"这个节后来的出现"},
    {Msg::kHiddenKeyAgain, u8"later lines of the key", u8"这个键后来的行"},
    {Msg::kHiddenFullWidth, u8"entries in full-width digits", u8"用全角数字的条目"},
    {Msg::kHiddenNotNumber, u8"entries that are not numbers", u8"不是号码的条目"},
    {Msg::kHiddenNotPlain, u8"entries that are not plain numbers", u8"不是单纯号码的条目"},
    {Msg::kHiddenEmpty, u8"empty entries", u8"空的条目"},
    {Msg::kHiddenBlanks, u8"entries with blanks at their ends", u8"两端有空格的条目"},
    {Msg::kHiddenComma, u8"entries holding an ASCII comma", u8"含半角逗号的条目"},
    {Msg::kHiddenTwice, u8"entries listed twice", u8"重复的条目"},
    {Msg::kHiddenHalf, u8"entries ending in half a character", u8"末尾只有半个汉字的条目"},
    {Msg::kHiddenNotQq, u8"entries that are not QQ numbers", u8"不是 QQ 号的条目"},
    {Msg::kInitWritten,
     u8"wrote {1}: a starter 群管.ini in GBK with comments; put your administrators' QQ numbers "
     u8"and your group's number in it, then run qunguan-host check\n",
     u8"已写出 {1}：带注释的起步 群管.ini（GBK 编码）；请填上管理员的 QQ 号和您的群号，"
     u8"然后运行 qunguan-host check\n"},
    {Msg::kInitExists,
     u8"qunguan-host: {1} already exists; init does not replace it (rename or move it away to "
     u8"start afresh)\n",
     u8"qunguan-host：{1} 已经存在；init 不会覆盖它（要重新开始，请先把它改名或移走）\n"},
    {Msg::kDemoStore,
     u8"== The example 群管.ini (administrators 10001 and 10002, super-administrator 90009)\n",
     u8"== 示例 群管.ini（管理员 10001 和 10002，超级管理员 90009）\n"},
    {Msg::kDemoChat, u8"== The demo chat\n", u8"== 演示聊天\n"},
    {Msg::kDemoAfter, u8"== 群管.ini afterwards\n", u8"== 之后的 群管.ini\n"},
    {Msg::kNoFile, u8"  (no file)\n", u8"  （没有文件）\n"},
    {Msg::kBotSays, u8"  bot: {1}\n", u8"  机器人：{1}\n"},
    {Msg::kHostRemoves, u8"  host removes: {1}\n", u8"  机器人踢出：{1}\n"},
    {Msg::kClockNoLinkMap, u8"the loader does not describe the module",
     u8"加载器没有给出插件的信息"},
    {Msg::kClockNoSymbols, u8"the module has no symbol table", u8"插件没有符号表"},
    {Msg::kClockNoImport, u8"the module imports no {1}", u8"插件没有导入 {1}"},
    {Msg::kListUnknownAction, u8"lists takes export, import or copy, not \"{1}\"",
     u8"lists 后面要跟 export、import 或 copy，不能是“{1}”"},
    {Msg::kListNeeds, u8"{1} needs {2}", u8"{1} 需要 {2}"},
    {Msg::kListSameGroup, u8"--from and --to name the same group", u8"--from 和 --to 是同一个群"},
    {Msg::kListUnknownWhat,
     u8"--what takes 关键字, 白名单, 例外词 or 链接白名单 (or keywords, whitelist, exceptions, "
     u8"link-whitelist), not \"{1}\"",
     u8"--what 要跟 关键字、白名单、例外词 或 链接白名单（也可写 keywords、whitelist、exceptions、"
     u8"link-whitelist），“{1}”不是"},
    {Msg::kListFileUtf16, u8"it is saved as UTF-16: save it as UTF-8 or GBK (ANSI)",
     u8"它存成了 UTF-16：请另存为 UTF-8 或 GBK（ANSI）"},
    {Msg::kListLineNotGbk, u8"not GBK text", u8"不是 GBK 文字"},
    {Msg::kListLineNoGbkForm,
     u8"holds a character GBK lacks (an emoji, say), which the module cannot store",
     u8"含有 GBK 里没有的字符（例如表情符号），插件存不下"},
    {Msg::kListNotQq, u8"not a QQ number (1 to 12 digits): the chat's 白名单+ refuses it too",
     u8"不是 QQ 号（1 到 12 位数字）：群里的 白名单+ 也不收"},
    {Msg::kListNotKeyword,
     u8"holds a full-width comma \"，\", a control character or bytes that are no GBK, or ends "
     u8"in half a character: the chat's #关键字+ refuses it too",
     u8"含有全角逗号“，”、控制字符或不是 GBK 的字节，或以半个汉字结尾：群里的 #关键字+ 也不收"},
    {Msg::kListFull, u8"the list would grow past the store's limit of {1} bytes",
     u8"加上它列表会超过存储上限 {1} 字节"},
    {Msg::kListHash,
     u8"holds \"#\", where the chat's 设置# command ends the item: the module cannot take it",
     u8"含有“#”，群里的 设置# 命令在“#”处就结束了这一项：插件收不了它"},
    {Msg::kListRefusedBecause, u8"the chat's 设置# refuses it too: {1}",
     u8"群里的 设置# 也不收：{1}"},
    {Msg::kListAtLimit,
     u8"it already reaches the store's limit of {1} bytes and may have been cut, so the module "
     u8"does not change it either: edit it in 群管.ini by hand, or use --replace",
     u8"它已到存储上限 {1} 字节，可能被截断了，插件也不会再改它：请在 群管.ini 里手工修改，"
     u8"或用 --replace"},
    {Msg::kListFileFailure, u8"qunguan-host: cannot read {1} as a list: {2}\n",
     u8"qunguan-host：{1} 不能当列表读取：{2}\n"},
    {Msg::kListCannotChange, u8"qunguan-host: the {1} of group {2} was not changed: {3}\n",
     u8"qunguan-host：群 {2} 的{1}没有改动：{3}\n"},
    {Msg::kListRefusedLine, u8"{1}:{2}: refused: {3}\n", u8"{1}:{2}：不收：{3}\n"},
    {Msg::kListPresentLine, u8"{1}:{2}: already listed: {3}\n", u8"{1}:{2}：已经有了：{3}\n"},
    {Msg::kListMorePresent, u8"{1}: {2} more lines already listed, not named one by one\n",
     u8"{1}：另有 {2} 行已经有了，不再逐行列出\n"},
    {Msg::kListDryRun,
     u8"(dry run: 群管.ini was not changed; the list would be, one item a line:)\n",
     u8"（试运行：群管.ini 没有改动；列表将会是，每行一项：）\n"},
    {Msg::kListImported,
     u8"{1} of group {2}: {3} added, {4} already listed, {5} lines refused; the list has {6} "
     u8"items\n",
     u8"群 {2} 的{1}：新加 {3} 项，已有 {4} 项，不收 {5} 行；列表共 {6} 项\n"},
    {Msg::kListNoSection, u8"qunguan-host: 群管.ini has no section [{1}]\n",
     u8"qunguan-host：群管.ini 里没有 [{1}] 这一节\n"},
    {Msg::kListCopied, u8"copied {1} keys of [{2}] to [{3}]: {4}\n",
     u8"已把 [{2}] 的 {1} 个键复制到 [{3}]：{4}\n"},
    {Msg::kListExportAtLimit,
     u8"qunguan-host: note: the list reaches the store's limit of {1} bytes: the module reads no "
     u8"more of it, and an item cut there is not shown\n",
     u8"qunguan-host：注意：这个列表已到存储上限 {1} "
     u8"字节，插件只读到这里，在这里被截断的一项不列出\n"},
};

// True only for a non-null value that begins with "zh": "zh_CN.UTF-8" and "zh_TW" give true, while
// "C", "en_US.UTF-8" and "Zh_CN" give false, since the comparison is case-sensitive.
bool locale_says_chinese(const char* value) {
  // rfind with a starting position of 0 can only find a match that begins at index 0, so this is a
  // starts-with test. A value shorter than two bytes simply finds nothing.
  return value != nullptr && (std::string_view(value).rfind("zh", 0) == 0);
}

// Decides the operator's language in a fixed order of precedence: the tool's own variable, then
// LC_ALL, LC_MESSAGES and LANG, then the system. A variable that is set but empty counts as unset
// at every step. For example, LANG="" falls through to the system's answer instead of giving
// English.
bool choose_chinese() {
  // A non-empty value here decides outright, even when it names neither language.
  // QUNGUAN_HOST_LANGUAGE=fr gives English, and QUNGUAN_HOST_LANGUAGE=en with LANG=zh_CN also
  // gives English, because the locale is never consulted.
  if (const char* chosen = std::getenv("QUNGUAN_HOST_LANGUAGE"); chosen != nullptr && *chosen) {
    return std::string_view(chosen).rfind("zh", 0) == 0;
  }
  // The first of the locale variables that is set decides, as for any POSIX program.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // For example, with LC_ALL=C and LANG=zh_CN.UTF-8 the result is English: LC_ALL is the first
    // non-empty variable, and "C" does not begin with "zh".
    if (const char* value = std::getenv(name); value != nullptr && *value) {
      // The value is already known to be non-null and non-empty here, so only its "zh" prefix
      // matters.
      return locale_says_chinese(value);
    }
  }
  // Reached only when none of the four variables holds a non-empty value; the platform's answer
  // then decides alone.
  return system_language_is_chinese();
}

}  // namespace

// Returns the text of `message` in the language asked for, not the operator's, so a caller can
// fetch either form. The search is linear over kTable, stopping at the first row whose id matches.
// The returned view refers to a string literal, so it stays valid after the call.
std::string_view message_text(Msg message, bool chinese) {
  for (const Entry& entry : kTable) {
    // Building the string_view from the const char* measures the literal up to its terminating
    // NUL, giving the exact text without a copy.
    if (entry.id == message) return chinese ? entry.chinese : entry.english;
  }
  // An id missing from the table gives an empty text. say then produces an empty string, and
  // say_gbk produces an empty string for it as well, instead of failing.
  return std::string_view();
}

// The language is decided on the first call and never again. Changing the environment afterwards
// has no effect, so every message of one run is in the same language.
bool operator_reads_chinese() {
  // A function-local static is initialised only once, on the first call that reaches it; later
  // calls just read the stored answer.
  static const bool chinese = choose_chinese();
  return chinese;
}

namespace {

// The one place that joins the table lookup to the operator's language; say and say_gbk both get
// their text through it.
std::string_view text_of(Msg message) { return message_text(message, operator_reads_chinese()); }

// The text with each "{n}" replaced by args[n-1]; every other piece of it passes through
// `piece` first.
template <class Piece>
std::string fill(std::string_view text, std::initializer_list<std::string_view> args, Piece piece) {
  // `out` collects the result, and `from` marks the start of the literal stretch of text that has
  // not yet been copied into it.
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A placeholder is exactly three bytes: "{", one digit from 1 to 9, and "}". Text such as
    // "{0}", "{10}" or a lone "{" is kept as literal text. Testing i + 2 < size first keeps text[i
    // + 2] within the view. For example, kUnknownOption "{2} has no option {1}" with args ("--x",
    // "chat") becomes "chat has no option --x".
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
      // Only the literal text before the placeholder goes through `piece`, which say_gbk uses to
      // convert it to GBK. The arguments are appended below without passing through `piece`.
      out += piece(text.substr(from, i - from));
      // Maps the digit to a zero-based index: '1' gives 0 and '9' gives 8.
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      // A placeholder with no matching argument disappears without trace. For example, kSeeHelp
      // filled with no arguments reads "qunguan-host:  (for usage ...". Arguments beyond the
      // highest placeholder are ignored, and one argument may fill several placeholders that share
      // its digit.
      if (index < args.size()) out += *(args.begin() + index);
      // Moves i onto the closing "}". The loop's ++i then steps to the byte after it, the same
      // byte `from` now points at, so the next literal stretch starts there.
      i += 2;
      from = i + 1;
    }
  }
  // The tail after the last placeholder, which may be empty, also passes through `piece`. For a
  // text with no placeholders, the whole text goes through `piece` once, here.
  return out + piece(text.substr(from));
}

}  // namespace

// Produces the message in UTF-8. The table's words are copied as they are and the arguments are
// inserted as given, so the caller passes UTF-8 arguments to keep the result in one encoding.
std::string say(Msg message, std::initializer_list<std::string_view> args) {
  // The identity piece: each literal stretch is copied unchanged into a std::string.
  return fill(text_of(message), args, [](std::string_view piece) { return std::string(piece); });
}

// Produces the message in GBK for output that must be GBK. The arguments are expected to be GBK
// already and are inserted untouched. This is why the conversion runs on the literal stretches
// before filling: converting the finished string would push GBK arguments through a UTF-8
// conversion.
std::string say_gbk(Msg message, std::initializer_list<std::string_view> gbk_args) {
  // The table's texts all have GBK forms; the placeholders are split off in UTF-8, where "{"
  // is never part of another character.
  return fill(text_of(message), gbk_args, [](std::string_view piece) {
    // When the conversion gives no value, the stretch is kept in UTF-8 instead of being dropped,
    // so the message still carries its text, though in the other encoding.
    return utf8_to_gbk(piece).value_or(std::string(piece));
  });
}

}  // namespace hostsim
