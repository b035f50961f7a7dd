// The administrators' look at a group's lists: "查看关键字#", "查看白名单#", "查看例外词#" and
// "查看链接白名单#", each optionally with a page ("查看关键字#2#").
#ifndef QUNGUAN_MODERATION_LIST_VIEW_H_
#define QUNGUAN_MODERATION_LIST_VIEW_H_

#include <cstddef>
#include <string_view>

#include "store/group_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

struct ViewedList {
  std::string_view command;  // "查看关键字#"
  std::string_view key;      // the store key, and the list's name in the replies
  bool inherits;             // a group without a value of its own takes the [群管] one
};

// The four lists, in the order their commands are looked for.
extern const ViewedList kViewedLists[4];

// The list whose command `content` holds (the first of kViewedLists that it holds), or null.
const ViewedList* find_viewed_list(std::string_view content);

// At most this many bytes of items (each with its "，") in one reply.
inline constexpr std::size_t kListPageBytes = 1000;

// The reply to a look at `list`: the items of the list the module uses for the group, in stored
// order, each followed by "，" (empty items left out). A list that inherits shows the [群管]
// value when the module takes that one, and says so. The keywords and the whitelist, where [群管]
// holds a list of them for every group, show the group's items marked "（本群）" and then the
// other [群管] items marked "（全局）": "本群关键字（共2个）：代练（本群），赌（全局），". The page
// is the number between the command and the next "#" (page 1 without one, or when it is not a
// number). A list longer than kListPageBytes is cut into pages at item boundaries (an item longer
// than a page stands alone on its page, cut with "…"). A page number is read without its leading
// zeros; one that does not exist is named in the reply as a number, or its first bytes when it is
// none.
//   "本群关键字（共2个）：代练，广告，"          "本群关键字（共0个）"
//   "本群例外词（共1个，全局设置）：大麻烦，"    "本群关键字（第1/3页，共57个）：…"
//   "没有第4页，本群关键字共3页"
GbkText view_list(const GroupSettings& settings, const ViewedList& list, std::string_view content);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_LIST_VIEW_H_
