// An administrator's change of one group setting from the chat: "设置#名称#值#".
#ifndef QUNGUAN_MODERATION_SETTING_CHANGE_H_
#define QUNGUAN_MODERATION_SETTING_CHANGE_H_

#include <string_view>

#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kSetCommand = "设置#";
inline constexpr std::string_view kRestoreCommand = "恢复设置#";

// Changes setting 名称 in `group`'s section for the administrator `admin` and returns the reply.
// The name and the value are the fields after the first "设置#", each ending at the next "#",
// without the ASCII white space at their ends.
//   a value the setting's rule takes:    written; "已设置本群警告上限=5"
//   an empty value:                      the group's own value emptied (the setting is then
//                                        absent there); "已清除本群的警告上限设置，现在是3（默认）"
//   "+项" / "-项" for a list setting:    the item added to or deleted from the list the group
//                                        uses (a group without a list of its own starts from the
//                                        [群管] one); "已在本群例外词中添加：项",
//                                        "已从本群例外词中删除：项", "本群例外词中已有：项",
//                                        "本群例外词中没有：项"
//   a value refused:                     "设置失败：" and what is allowed, nothing written
//   a setting only [群管] may hold:      "记录日志只能由机器人主人在群管.ini的[群管]里设置"
//   an unknown name:                     "没有这个设置：名称。可以设置：匹配方式、…"
//   anything else:                       "请输入正确格式：设置#名称#值#"
//   an exception equal to a keyword:    "设置失败：例外词“代练”和本群的关键字一样…", nothing
//                                        written (it would turn the keyword off)
// A value replacing a list of several items says so: "已设置本群链接白名单=a.com（替换了原来的3项：
// …；发送 恢复设置#链接白名单# 可以换回）". Names, values and items echoed in a reply are cut
// to kEchoLimit bytes with "…".
// One save at most; a save that fails gives "保存失败…". Each save is one line of `record`
// (动作 设置, 规则 the name, 内容 "名称=值" as the administrator wrote it). A save that replaces
// or clears a value of the group's own keeps that value under <名称>原值 in the same save, and
// the record's 内容 names it: "名称=值（原值：旧值）".
// REQUIRES: `admin` is an administrator; `group` is a decimal number.
GbkText change_setting(ModerationStore& store, ModerationRecord& record, std::string_view content,
                       std::string_view group, std::string_view admin);

// "恢复设置#名称#": the group's value of 名称 and the one kept under <名称>原值 change places,
// in one save, so that a second 恢复设置# undoes the first.
//   "已把本群的链接白名单换回原值：a.com，b.com，（刚才的值留作原值，再发一次可以换回来）"
//   "本群的链接白名单没有可以换回的原值"; "请输入正确格式：恢复设置#名称#"
// REQUIRES: `admin` is an administrator; `group` is a decimal number.
GbkText restore_setting(ModerationStore& store, ModerationRecord& record, std::string_view content,
                        std::string_view group, std::string_view admin);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_SETTING_CHANGE_H_
