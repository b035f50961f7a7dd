// The lists a group is moderated with when [群管] holds lists for every group: the group's own
// 关键字 and 白名单 together with those of [群管], and the keywords of 立即踢出 (the group's and
// [群管]'s), whose first offence removes the member at once. A store with none of the shared
// keys gives the group's own lists exactly as they are stored.
#ifndef QUNGUAN_POLICY_SHARED_LISTS_H_
#define QUNGUAN_POLICY_SHARED_LISTS_H_

#include <initializer_list>
#include <string_view>

#include "store/group_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// A keyword list as the matcher takes it: the list text and whether its last unterminated item
// is to be left out (it may be the front of an item the store cut off).
struct KeywordList {
  GbkText list;
  bool drop_unterminated_last = false;
};

// The items of the lists one after another, each once (the first time it stands), empty items
// left out, each followed by "，"; a list that may have been cut (value_may_be_cut) loses its
// unterminated last item.  joined_lists({"甲，乙，", "乙，丙，"}) == "甲，乙，丙，".
GbkText joined_lists(std::initializer_list<std::string_view> lists);

// The keywords a message of the group is checked against: the group's 关键字 as stored when
// [群管] has none, else the group's items followed by those of [群管], each once.
KeywordList monitored_keywords(const GroupSettings& settings);

// The keywords that remove at once: the group's 立即踢出 items followed by those of [群管], each
// once; the empty list when neither has any.
KeywordList instant_keywords(const GroupSettings& settings);

// True when `member` is one of the numbers of the group's 白名单 or of the 白名单 of [群管]
// (items compared whole, blanks and tabs at their ends left out).
bool is_whitelisted(const GroupSettings& settings, std::string_view member);

// The same test on one list value.
bool list_names_member(std::string_view whitelist, std::string_view member);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_SHARED_LISTS_H_
