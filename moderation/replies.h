// Replies shared by the moderation commands. "[name]" is filled in by the host, never here.
#ifndef QUNGUAN_MODERATION_REPLIES_H_
#define QUNGUAN_MODERATION_REPLIES_H_

#include <string_view>

namespace qunguan {

// A change could not be written to 群管.ini: the command had no effect and says so.
inline constexpr std::string_view kReplySaveFailed = "保存失败，请检查群管.ini是否可写";

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_REPLIES_H_
