// An administrator's warning by hand: "警告#QQ号#理由#" counts one offence for that member in the
// group, exactly as a keyword would (the count, its expiry, the threshold and the removal), with
// the reason named where a keyword warning names the keyword.
#ifndef QUNGUAN_MODERATION_MANUAL_WARNING_H_
#define QUNGUAN_MODERATION_MANUAL_WARNING_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kManualWarningCommand = "警告#";

// The reply to a warning whose number is no QQ number or whose reason is empty, too long or not
// plain text.
inline constexpr std::string_view kReplyManualWarningFormat = "请输入正确格式：警告#QQ号#理由#";

// The longest reason taken, in bytes (about twenty Chinese characters): it is repeated in the
// warning posted to the group.
inline constexpr std::size_t kManualReasonLimit = 60;

// True when `text` (a command_form) starts, after white space, with "警告#": the command's shape.
// "清空警告#", "撤销警告#" and "查询警告#" do not start with it.
bool is_manual_warning(std::string_view text);

struct ManualWarning {
  GbkText member;  // the QQ number, full-width digits read as 0-9
  GbkText reason;  // without the white space at its ends
};

// The member and reason of "警告#QQ号#理由#" (the last "#" may be left out); nothing when the
// number is no QQ number (is_qq_number) or the reason is empty, longer than
// kManualReasonLimit, or holds a control byte or bytes that are not GBK.
//   read_manual_warning("警告#30001#刷屏#") == {"30001", "刷屏"};
//   read_manual_warning("警告#30001##") == std::nullopt.
std::optional<ManualWarning> read_manual_warning(std::string_view text);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_MANUAL_WARNING_H_
