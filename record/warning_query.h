// The administrators' query "查询警告#<QQ>#": a member's live warning count in the group and
// their last line in the moderation record.
#ifndef QUNGUAN_RECORD_WARNING_QUERY_H_
#define QUNGUAN_RECORD_WARNING_QUERY_H_

#include <string_view>

#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// True when the content holds "查询警告#" anywhere (at a character start).
bool is_warning_query(std::string_view content);

// The answer to an administrator's query in `group`. The member is the text between the first
// "查询警告#" and the next "#", without ASCII blanks at its ends. Replies:
//   not a decimal number:  "请输入正确格式：查询警告#QQ号#"
//   a line in the record:  "成员123456在本群有2次警告，最近一次：2026-12-12 18:00:05 警告（代练）"
//                          (the brackets left out when the line names no rule)
//   no line in the previous and the current month: "成员123456在本群有0次警告，近两个月没有记录"
// The count is the store's, read as the monitor reads it (empty or not a number: 0).
// REQUIRES: the sender is an administrator.
GbkText query_warnings(const ModerationStore& store, ModerationRecord& record,
                       std::string_view content, std::string_view group);

}  // namespace qunguan

#endif  // QUNGUAN_RECORD_WARNING_QUERY_H_
