#include "moderation/list_view.h"

#include <string>
#include <vector>

#include "moderation/setting_rules.h"
#include "moderation/setting_view.h"
#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "text/shown_text.h"

namespace qunguan {

const ViewedList kViewedLists[4] = {
    {"查看关键字#", kKeywordKey, false},
    {"查看白名单#", kWhitelistKey, false},
    {"查看例外词#", kExceptionsKey, true},
    {"查看链接白名单#", kLinkWhitelistKey, true},
};

const ViewedList* find_viewed_list(std::string_view content) {
  for (const ViewedList& list : kViewedLists) {
    if (holds_command(content, list.command, 0)) return &list;
  }
  return nullptr;
}

namespace {

// The value the module uses for the group, and whether it is the [群管] one.
struct UsedList {
  std::string_view value;
  bool inherited = false;
};

UsedList used_list(const GroupSettings& settings, const ViewedList& list) {
  if (!list.inherits) {
    return {list.key == kKeywordKey ? std::string_view(settings.keywords())
                                    : std::string_view(settings.whitelist()),
            false};
  }
  const SettingRule* rule = find_setting_rule(list.key);
  const std::string_view own = settings.own_value(list.key);
  const std::string_view fallback = settings.default_value(list.key);
  switch (effective_setting(*rule, own, fallback).source) {
    case SettingSource::kGroup:
      return {own, false};
    case SettingSource::kDefault:
      return {fallback, true};
    case SettingSource::kBuiltIn:
      break;
  }
  return {};
}

// The items cut into pages of at most kListPageBytes bytes each (with their "，").
std::vector<std::string> pages_of(const TextArray& items) {
  std::vector<std::string> pages;
  std::string page;
  for (const GbkText& whole : items) {
    // An item longer than a page (written by hand) is shown cut.
    const std::string item = shown_cut(whole, kListPageBytes - kListSeparator.size());
    const std::size_t size = item.size() + kListSeparator.size();
    if (!page.empty() && page.size() + size > kListPageBytes) {
      pages.push_back(std::move(page));
      page.clear();
    }
    page += item;
    page += kListSeparator;
  }
  if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

// The [群管] list that every group has besides its own, for the keywords and the whitelist.
std::string_view shared_list(const GroupSettings& settings, const ViewedList& list) {
  if (list.key == kKeywordKey) return settings.shared_keywords();
  if (list.key == kWhitelistKey) return settings.shared_whitelist();
  return {};
}

// The non-empty items of `value`.
TextArray shown_items(std::string_view value) {
  TextArray items;
  for (GbkText& item : list_items(value, value_may_be_cut(value))) {
    if (!trim_ascii_space(item).empty()) items.push_back(std::move(item));
  }
  return items;
}

// With a [群管] list beside the group's own: the group's items marked "（本群）", then those of
// [群管] that the group does not list itself marked "（全局）".
TextArray marked_items(const TextArray& own, std::string_view shared) {
  TextArray items;
  for (const GbkText& item : own) items.push_back(txt_join({item, "（本群）"}));
  for (const GbkText& item : shown_items(shared)) {
    bool listed = false;
    for (const GbkText& mine : own) listed = listed || mine == item;
    if (!listed) items.push_back(txt_join({item, "（全局）"}));
  }
  return items;
}

}  // namespace

GbkText view_list(const GroupSettings& settings, const ViewedList& list, std::string_view content) {
  const UsedList used = used_list(settings, list);
  TextArray items = shown_items(used.value);
  const std::string_view shared = shared_list(settings, list);
  if (!trim_ascii_space(shared).empty()) items = marked_items(items, shared);
  const std::vector<std::string> pages = pages_of(items);
  const std::string name = "本群" + std::string(list.key);
  const std::string total = "共" + std::to_string(items.size()) + "个";
  const std::string inherited = used.inherited ? "，全局设置" : "";

  // The page: the field after the command, when it is a number.
  std::size_t page = 1;
  std::string_view rest = text_after(content, list.command).value_or(std::string_view());
  if (const std::optional<std::string_view> typed = next_field(rest)) {
    const GbkText digits = with_ascii_digits(*typed);
    const std::optional<std::string_view> field = std::string_view(digits);
    if (!field->empty() && field->find_first_not_of("0123456789") == std::string_view::npos) {
      const std::optional<int> number = small_number(*field);
      if (!number || static_cast<std::size_t>(*number) > pages.size() || *number == 0) {
        const std::string asked = number ? std::to_string(*number) : shown_cut(*field, 20);
        return make_text("没有第" + asked + "页，" + name + "共" + std::to_string(pages.size()) +
                         "页");
      }
      page = static_cast<std::size_t>(*number);
    }
  }

  std::string reply = name + "（";
  if (pages.size() > 1) {
    reply += "第" + std::to_string(page) + "/" + std::to_string(pages.size()) + "页，";
  }
  reply += total + inherited + "）";
  if (!items.empty()) reply += "：" + pages[page - 1];
  return make_text(reply);
}

}  // namespace qunguan
