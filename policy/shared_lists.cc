#include "policy/shared_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/list_text.h"

namespace qunguan {

GbkText joined_lists(std::initializer_list<std::string_view> lists) {
  TextArray seen;
  std::string joined;
  for (std::string_view list : lists) {
    for (GbkText& item : list_items(list, value_may_be_cut(list))) {
      if (item.empty() || std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
      joined += item;
      joined += kListSeparator;
      seen.push_back(std::move(item));
    }
  }
  return make_text(joined);
}

KeywordList monitored_keywords(const GroupSettings& settings) {
  const GbkText& own = settings.keywords();
  if (settings.shared_keywords().empty()) return {own, value_may_be_cut(own)};
  return {joined_lists({own, settings.shared_keywords()}), false};
}

KeywordList instant_keywords(const GroupSettings& settings) {
  if (settings.instant_removals().empty() && settings.shared_instant_removals().empty()) return {};
  return {joined_lists({settings.instant_removals(), settings.shared_instant_removals()}), false};
}

bool list_names_member(std::string_view whitelist, std::string_view member) {
  // A list that may have been cut by the store's limit only counts an item that a separator
  // follows: the last one may be the front of a longer stored item.
  for (const GbkText& entry : list_items(whitelist, value_may_be_cut(whitelist))) {
    const std::string_view number = trim_spaces_and_tabs(entry);
    if (!number.empty() && number == member) return true;
  }
  return false;
}

bool is_whitelisted(const GroupSettings& settings, std::string_view member) {
  return list_names_member(settings.whitelist(), member) ||
         list_names_member(settings.shared_whitelist(), member);
}

}  // namespace qunguan
