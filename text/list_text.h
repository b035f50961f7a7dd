// ListText: a list kept as one stored value, every item followed by the full-width comma "，"
// ('ab，cd，'). A hand-written list may lack the last "，"; its last item still counts.
#ifndef QUNGUAN_TEXT_LIST_TEXT_H_
#define QUNGUAN_TEXT_LIST_TEXT_H_

#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kListSeparator = "，";

// The items of a list in order, empty ones included ('a，，b，' gives 'a', '', 'b').
// With `drop_unterminated_last`, a last item that no "，" follows is left out: it may be the
// remains of an item that the store cut off.
TextArray list_items(std::string_view list, bool drop_unterminated_last = false);

// True when one item equals `item` byte for byte.  list_has_item('广告位，', '广告') == false.
bool list_has_item(std::string_view list, std::string_view item);

// The list with `item` and "，" appended. A hand-written list whose last item lacks its "，"
// gets one first, so the new item never merges into the old last one. Should that item end in
// the first byte of a two-byte character (left by a hand edit, or by an item an older version
// stored), the byte is dropped: it would take the first byte of the "，" as its second byte.
//   list_with_item('a，', 'b') == 'a，b，'; list_with_item('a', 'b') == 'a，b，';
//   list_with_item('a\xB0', 'b') == 'a，b，'.
GbkText list_with_item(std::string_view list, std::string_view item);

// The list without every item equal to `item` byte for byte; every other item, empty ones
// included, keeps its bytes and its place.  list_without_item('广告，告，', '告') == '广告，'.
GbkText list_without_item(std::string_view list, std::string_view item);

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_LIST_TEXT_H_
