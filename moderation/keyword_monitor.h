// The keyword monitor: every group message passes through it.
#ifndef QUNGUAN_MODERATION_KEYWORD_MONITOR_H_
#define QUNGUAN_MODERATION_KEYWORD_MONITOR_H_

#include <string_view>

#include "cqapi/host_api.h"
#include "filter/keyword_matcher.h"
#include "policy/moderation_policy.h"
#include "policy/monitor_locks.h"
#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// Handles one group message (`content` from `member` in `group`) and returns the reply to post,
// or the empty text for none:
// - A group or member that is not a decimal number (store_number) gets the empty text, and the
//   store is neither read nor written.
// - The content is first read as a command (command_reader.h), in whatever signs it is typed.
// - "清空警告#<number>#" anywhere in the content, from an administrator, empties that member's
//   warning count, and nothing else is checked. From anyone else the message is checked like any
//   other; when it holds no offence the command is refused. So is a change of a list at the
//   start of the content ("关键字+词", "#白名单-QQ号"), which from an administrator changes the
//   list (list_admin.h). The refusals are worded as the group's 回复用语 says (reply_style.h).
// - An administrator's command, or a message that starts with a command's word but is
//   malformed (it gets the command's hint), is never checked: it counts no offence and is kept
//   in no window of recent messages.
// - An administrator (store_is_admin of the group: [群管]'s, or the group's own 管理员) may give
//   a warning by hand, "警告#<number>#<reason>#" at the start (manual_warning.h): one offence of
//   that member, counted as a keyword's, the reply naming the member's number for "[name]".
// - A sender on the group's whitelist or on the whitelist of [群管] is left alone.
// - Otherwise the message is checked by the group's policy (moderation_policy.h): the first
//   keyword of the group's list (in list order) found anywhere in the content, bytes compared
//   exactly, then the link, repeat and flood limits the group sets. An offence raises the count
//   and the sender is warned; at the threshold (3 unless the group sets 警告上限) the sender is
//   removed through `host` and the count starts again (the key stays, with an empty value).
//   `matchers` finds the keyword; `moment` gives the windows of recent messages and the time.
//   A count that cannot be written does not change the reply; it is reported on the
//   diagnostic channel.
//
// Locks (monitor_locks.h): a message that neither offends nor commands is decided from
// `locks.fresh_store()` without any lock. An offence or a command takes `locks`, reads and
// decides again from a store made under them, and writes. A removal writes the count under the
// locks, lets go of them for the call of `host`, and takes them again to empty the count; an
// offence of the same sender on another thread meanwhile waits for the removal to return, and
// then counts as the first one after it.
// Each action is written to `record` (warnings, removals, cleared counts, counts that could not
// be saved), under the locks, and an administrator's "查询警告#<number>#" is answered from the
// store and the record (warning_query.h). A non-administrator's query is checked like any
// message; one that names no number ("查询警告#"), when it holds no offence, is answered with
// the sender's own count. So are the commands of chat_admin.h (a look at a list or the settings, a
// change of a setting, a warning taken back): an administrator's is answered under the locks,
// anyone else's is checked like any message and gets no command reply. An administrator's trial
// "测试#文本#" (trial_command.h) is answered without any lock and writes nothing; anyone else's is
// checked like any message and, without an offence, refused.
GbkText keyword_monitor(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, MessageMoment moment, std::string_view content,
                        std::string_view group, std::string_view member);

// The same with nothing recorded.
GbkText keyword_monitor(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                        MessageMoment moment, std::string_view content, std::string_view group,
                        std::string_view member);

// The same on one thread, where nothing else changes `store` (NoLocks).
GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        MessageMoment moment, std::string_view content, std::string_view group,
                        std::string_view member);

// The same without windows of recent messages (no flood or repeat limit is checked), at the
// module's clock.
GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group, std::string_view member);

// The same on one thread at the module's clock, with each action written to `record`.
GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, std::string_view content, std::string_view group,
                        std::string_view member);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_KEYWORD_MONITOR_H_
