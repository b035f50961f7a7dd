// Replies shared by the moderation commands. "[name]" is filled in by the host, never here.
#ifndef QUNGUAN_MODERATION_REPLIES_H_
#define QUNGUAN_MODERATION_REPLIES_H_

#include <initializer_list>
#include <string_view>

#include "store/store.h"
#include "text/gbk_text.h"
#include "text/shown_text.h"

namespace qunguan {

// A change could not be written to 群管.ini: the command had no effect and says so.
inline constexpr std::string_view kReplySaveFailed = "保存失败，请检查群管.ini是否可写";

// A change was refused because 群管.ini holds a NUL byte with bytes after it that a person wrote,
// which writing the file would lose.
inline constexpr std::string_view kReplySaveRefusedHiddenBytes =
    "保存失败：群管.ini里有空字符（NUL），保存会丢掉它后面的内容，请先手工删掉它";

// The reply to a save of `keys` in `section` that failed: why, where the store can tell.
inline GbkText save_failed_reply(const ModerationStore& store, std::string_view section,
                                 std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (store.write_would_lose_bytes(section, key)) return make_text(kReplySaveRefusedHiddenBytes);
  }
  return make_text(kReplySaveFailed);
}

// An administrator's command met a store that cannot be read (deleted, replaced by a folder):
// nothing was looked at or changed.
inline constexpr std::string_view kReplyStoreUnavailable =
    "读取失败，请检查群管.ini是否存在、是否可读";

// The most bytes of a reply: a QQ message carries a few thousand characters, and a group reads a
// short one. Longer replies (a keyword of kilobytes named in a warning) are cut with "…".
inline constexpr std::size_t kReplyLimit = 1500;

// At most this many bytes of a name or value that a person typed stand in a reply that echoes it.
inline constexpr std::size_t kEchoLimit = 100;

inline GbkText bounded_reply(GbkText reply) {
  if (reply.size() <= kReplyLimit) return reply;
  return make_text(shown_cut(reply, kReplyLimit));
}

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_REPLIES_H_
