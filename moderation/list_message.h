// A message the host routes to a list's administration because it begins with the list's command
// word ("#关键字", "白名单"): an administrator's command, or a member's message like any other.
#ifndef QUNGUAN_MODERATION_LIST_MESSAGE_H_
#define QUNGUAN_MODERATION_LIST_MESSAGE_H_

#include <string_view>

#include "cqapi/host_api.h"
#include "filter/keyword_matcher.h"
#include "moderation/list_admin.h"
#include "policy/moderation_policy.h"
#include "policy/monitor_locks.h"
#include "record/moderation_record.h"
#include "text/gbk_text.h"

namespace qunguan {

// True when `content` (the message without its command word) has the command's own shape: a
// sign first, after white space ("+代练", " -30001", "＋代练"; command_reader.h).
bool has_list_command_shape(std::string_view content);

// The reply to the message `list.command_word` + `content` from `member` in `group`:
// - from an administrator: administer_list, under `locks`;
// - from anyone else: the whole message is checked by the keyword monitor exactly as any message
//   is (keywords, links, repeats, floods, counts), and an offence gets the monitor's warning or
//   removal. A clean message of the command's own shape gets the list's refusal; any other clean
//   message ("白名单怎么申请？") is an ordinary one and gets nothing.
// Otherwise a member could pass any check by starting a message with the command word.
GbkText list_message(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                     ModerationRecord& record, MessageMoment moment, const AdministeredList& list,
                     std::string_view content, std::string_view group, std::string_view member);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_LIST_MESSAGE_H_
