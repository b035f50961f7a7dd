// An administrator takes back one warning given by mistake: "撤销警告#QQ#".
#ifndef QUNGUAN_MODERATION_WARNING_TAKEBACK_H_
#define QUNGUAN_MODERATION_WARNING_TAKEBACK_H_

#include <cstdint>
#include <string_view>

#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kTakeBackCommand = "撤销警告#";

// Removes the latest live warning of the member named between the first "撤销警告#" and the next
// "#" (ASCII white space at its ends dropped) in `group`, at `now_seconds`:
// - without 警告有效天数 the stored count goes down by one (read as the monitor reads it);
// - with it, the live warnings are those the next offence would count (offence_count.h): the
//   newest live time goes, with the expired times, and the count becomes the live ones left.
// Either way the newest stored time goes with the warning, and the count and the times are
// written in one save (a count of 0 is stored as the empty text, as a cleared count is).
// Replies: "已撤销成员N的一次警告，现在有K次警告"; "成员N在本群没有警告";
// "请输入正确格式：撤销警告#QQ号#"; "保存失败…". Each save is one line of `record` (动作 撤销警告,
// QQ号 the member, 次数 the new count).
// REQUIRES: `admin` is an administrator; `group` is a decimal number.
GbkText take_back_warning(ModerationStore& store, ModerationRecord& record,
                          std::int64_t now_seconds, std::string_view content,
                          std::string_view group, std::string_view admin);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_WARNING_TAKEBACK_H_
