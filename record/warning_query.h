// The administrators' query "查询警告#<QQ>#": a member's live warning count in the group and
// their last line in the moderation record.
#ifndef QUNGUAN_RECORD_WARNING_QUERY_H_
#define QUNGUAN_RECORD_WARNING_QUERY_H_

#include <optional>
#include <string_view>

#include "record/moderation_record.h"
#include "text/gbk_text.h"

namespace qunguan {

// True when the content is the query: "查询警告#" at its start, or anywhere (at a character
// start) followed by the member and its "#" (command_text.h).
bool is_warning_query(std::string_view content);

// The member an administrator's query asks about: the text between the first "查询警告#" and
// the next "#", without ASCII blanks at its ends, full-width digits read as 0-9; nothing when it
// is not a decimal number.
std::optional<GbkText> warning_query_target(std::string_view content);

// The reply to a query whose target is not a number: "请输入正确格式：查询警告#QQ号#".
GbkText warning_query_format_reply();

// The answer to an administrator's query about `target` in `group`, whose live warning count is
// `count` (the count the member's next offence would start from). Replies:
//   a line in the record:  "成员123456在本群有2次警告，最近一次：2026-12-12 18:00:05 警告（代练）"
//                          (the brackets left out when the line names no rule)
//   no line in the previous and the current month: "成员123456在本群有0次警告，近两个月没有记录"
// Reads the record (record.last_of): call it without the store lock held.
// REQUIRES: the sender is an administrator.
GbkText warning_query_reply(ModerationRecord& record, std::string_view group,
                            std::string_view target, int count);

}  // namespace qunguan

#endif  // QUNGUAN_RECORD_WARNING_QUERY_H_
