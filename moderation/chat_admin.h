// The administrators' commands that run a group from the chat, each starting a message or standing
// in it with all its fields (command_text.h): a look at a list ("查看关键字#" and its kin,
// list_view.h) or at the settings
// ("查看设置#", setting_view.h), a change of a setting ("设置#名称#值#", setting_change.h) and
// a warning taken back ("撤销警告#QQ#", warning_takeback.h).
#ifndef QUNGUAN_MODERATION_CHAT_ADMIN_H_
#define QUNGUAN_MODERATION_CHAT_ADMIN_H_

#include <cstdint>
#include <string_view>

#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// True when `content` is one of the commands; a sentence that merely holds a command word is
// not ("怎么设置#这个" is checked like any message). `content` is the message as
// command_reader.h reads it: its signs half-width, the last "#" of a view written out.
bool is_chat_admin_command(std::string_view content);

// The reply to the command `content` holds, for the administrator `admin` in `group`, at
// `now_seconds`. Where a message holds several, the first of 撤销警告#, 查看设置#, the four
// list looks and 设置# is the one answered.
// REQUIRES: is_chat_admin_command(content); `admin` is an administrator; `group` is a decimal
// number; the locks of a change are held (monitor_locks.h).
GbkText answer_chat_admin(ModerationStore& store, ModerationRecord& record,
                          std::int64_t now_seconds, std::string_view content,
                          std::string_view group, std::string_view admin);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_CHAT_ADMIN_H_
