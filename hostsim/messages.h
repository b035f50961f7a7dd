// Every message the operator tool prints about itself (usage, wrong arguments, files it cannot
// read, skipped lines, summaries), in English and in Chinese, from one table. The language is
// the operator's: Chinese where the locale (LC_ALL, LC_MESSAGES, LANG) or, on Windows, the user
// interface language or the ANSI code page says so, English otherwise. QUNGUAN_HOST_LANGUAGE=zh
// or =en chooses one outright. Texts are UTF-8; "{1}", "{2}", ... are filled in by say().
#ifndef QUNGUAN_HOSTSIM_MESSAGES_H_
#define QUNGUAN_HOSTSIM_MESSAGES_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace hostsim {

enum class Msg {
  kUsage,
  kSeeHelp,
  kNoCommand,
  kUnknownCommand,
  kUnknownOption,
  kMissingValue,
  kExtraArgument,
  kMissingLog,
  kNotNumber,
  kNotDay,
  kFileMissing,
  kFileIsFolder,
  kFileUnreadable,
  kSkipped,
  kSkippedMore,
  kNotUtf8,
  kNoTabs,
  kNotNumbers,
  kBadTime,
  kNoTime,
  kTimeInUntimed,
  kLooksGbk,
  kLooksBinary,
  kMonthFileUtf8,
  kRecordFolderUnreadable,
  kDryRun,
  kUntimedChecksOff,
  kClockNotSteered,
  kProgress,
  kChatGreeting,
  kChatNow,
  kChatSkipped,
  kChatControlBytes,
  kChatBadSwitch,
  kChatBadQuit,
  kChatUnknownSlash,
  kSummaryHeading,
  kSummaryMessages,
  kSummarySkipped,
  kSummaryReplies,
  kSummaryOffences,
  kSummaryRemovals,
  kSummaryPerRule,
  kSummaryPerMember,
  kSummaryMember,
  kOffenceOne,
  kOffenceMany,
  kRemovalOne,
  kRemovalMany,
  kWarningOne,
  kWarningMany,
  kRemovalReplyOne,
  kRemovalReplyMany,
  kLineOne,
  kLineMany,
  kSummaryMoreMembers,
  kSummaryMoreRules,
  kRuleUnknown,
  kKindKeyword,
  kKindLink,
  kKindRepeat,
  kKindFlood,
  kDescribeHeading,
  kDescribeCommand,
  kDescribeCommandWord,
  kDescribeEveryMessage,
  kDescribeExport,
  kDescribePattern,
};

// True when the operator's messages are to be Chinese.
bool operator_reads_chinese();

// The message in the operator's language with {1}, {2}, ... replaced by `args`.
std::string say(Msg message, std::initializer_list<std::string_view> args = {});

}  // namespace hostsim

#endif  // QUNGUAN_HOSTSIM_MESSAGES_H_
