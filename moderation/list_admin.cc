#include "moderation/list_admin.h"

#include <string>
#include <vector>

#include "moderation/replies.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "text/shown_text.h"

namespace qunguan {

const AdministeredList kKeywordList = {
    "#关键字",
    kKeywordKey,
    {"你又不是管理员，添你妹的关键字啊", "只有管理员可以修改关键字"},
    "请输入正确格式：关键字+/-内容",
    "该关键字已经存在了，不用添加",
    "尊敬的管理员[name]，非法关键字已经添加成功了",
    "该关键字不存在，不用删除",
    "尊敬的管理员[name]，非法关键字已经成功删除了",
    "关键字列表已满，无法添加",
    "该关键字已在[群管]的全局关键字里，不用添加",
    "该关键字是[群管]的全局关键字，只能在群管.ini的[群管]里删除",
    kActionKeywordAdded,
    kActionKeywordDeleted,
};

const AdministeredList kWhitelist = {
    "白名单",
    kWhitelistKey,
    {"你又不是管理员，添你妹的白名单啊", "只有管理员可以修改白名单"},
    "请输入正确格式：#白名单+/-内容",
    "该成员已经是白名单了，不用添加",
    "尊敬的管理员[name]，白名单成员已经添加成功了",
    "该白名单成员不存在，不用删除",
    "尊敬的管理员[name]，该白名单已经成功删除了",
    "白名单已满，无法添加",
    "该成员已在[群管]的全局白名单里，不用添加",
    "该成员在[群管]的全局白名单里，只能在群管.ini的[群管]里删除",
    kActionWhitelistAdded,
    kActionWhitelistDeleted,
    true,
};

namespace {

// An item can be stored as one entry when it is not empty and holds no separator (it would read
// back as several entries), no CR or LF byte anywhere (the file breaks its line there, even
// where a character walk would take the byte for the second one of a bogus two-byte character)
// and does not end in a lone first byte (it would take the first byte of the "，" after it as its
// second byte and merge with the next entry).
bool is_storable_item(std::string_view item) {
  return !item.empty() && txt_find(item, kListSeparator) == -1 &&
         item.find_first_of("\r\n") == std::string_view::npos && !ends_in_lone_lead_byte(item);
}

// True when the item holds a control byte. GBK second bytes are 0x40 and above, so a byte below
// 0x20 or 0x7F is one wherever it stands.
bool has_control_byte(std::string_view item) {
  for (char c : item) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The item of a delete: the text without the ASCII white space at its ends (for a list of
// numbers, with full-width digits as 0-9).
GbkText deleted_item(const AdministeredList& list, std::string_view text) {
  return list.numbers ? with_ascii_digits(trim_ascii_space(text))
                      : make_text(trim_ascii_space(text));
}

// Why an item of several was not added (deleted).
enum class Refused { kFormat, kFull, kShared };

// One item of several and what became of it.
struct ItemOutcome {
  GbkText item;
  enum class Result { kChanged, kUnchanged, kRefused } result;
  Refused why = Refused::kFormat;
};

// True when the item may be added to `list`: what a single item's add accepts.
bool is_addable(const AdministeredList& list, std::string_view item) {
  return item_to_add(list, item).has_value();
}

// The items of a change of several, in the order typed: split at "，" (for numbers also at
// ","), without the ASCII white space at their ends, empty ones left out.
TextArray typed_items(const AdministeredList& list, std::string_view items) {
  const GbkText separated =
      list.numbers ? txt_replace(with_ascii_digits(items), ",", kListSeparator, 1, -1, true)
                   : make_text(items);
  TextArray out;
  for (const GbkText& typed : list_items(separated)) {
    const std::string_view item = trim_ascii_space(typed);
    if (!item.empty()) out.push_back(make_text(item));
  }
  return out;
}

// The reply to a change of several items.
GbkText several_items_reply(const AdministeredList& list, bool adding,
                            const std::vector<ItemOutcome>& outcomes) {
  auto joined = [&](ItemOutcome::Result result, Refused why) {
    std::string items;
    for (const ItemOutcome& o : outcomes) {
      if (o.result != result || (result == ItemOutcome::Result::kRefused && o.why != why)) continue;
      items += shown_cut(o.item, 30);
      items += kListSeparator;
    }
    return items;
  };
  const std::string name(list.key);
  std::vector<std::string> parts;
  const std::string changed = joined(ItemOutcome::Result::kChanged, Refused::kFormat);
  parts.push_back(changed.empty() ? (adding ? "没有添加新的" : "没有删除任何") + name
                                  : (adding ? "已添加" : "已删除") + name + "：" + changed);
  const std::string unchanged = joined(ItemOutcome::Result::kUnchanged, Refused::kFormat);
  if (!unchanged.empty()) parts.push_back((adding ? "已经存在：" : "本来就不存在：") + unchanged);
  const std::string verb = adding ? "未添加" : "未删除";
  const std::string format = joined(ItemOutcome::Result::kRefused, Refused::kFormat);
  if (!format.empty()) parts.push_back(verb + "（格式不对）：" + format);
  const std::string full = joined(ItemOutcome::Result::kRefused, Refused::kFull);
  if (!full.empty()) parts.push_back(verb + "（列表已满）：" + full);
  const std::string shared = joined(ItemOutcome::Result::kRefused, Refused::kShared);
  if (!shared.empty()) {
    parts.push_back(verb + "（[群管]的全局" + name + "，只能在群管.ini的[群管]里删除）：" + shared);
  }
  std::string reply = "尊敬的管理员[name]，";
  for (std::size_t i = 0; i < parts.size(); ++i) reply += (i == 0 ? "" : "；") + parts[i];
  return bounded_reply(make_text(reply));
}

// Adds or deletes several items in one write of the list. Items that only [群管] holds count as
// already there for an add, and are refused for a delete.
GbkText administer_items(ModerationStore& store, ModerationRecord& record,
                         const AdministeredList& list, bool adding, const TextArray& items,
                         std::string_view content, std::string_view group,
                         std::string_view member) {
  const GbkText current = store.store_read(group, list.key);
  if (value_may_be_cut(current)) return make_text(list.full);
  const GbkText shared = store.store_read(kAdminSection, list.key);
  GbkText working = current;
  std::vector<ItemOutcome> outcomes;
  for (const GbkText& item : items) {
    using Result = ItemOutcome::Result;
    if (adding) {
      if (!is_addable(list, item)) {
        outcomes.push_back({item, Result::kRefused, Refused::kFormat});
      } else if (list_has_item(working, item) || list_has_item(shared, item)) {
        outcomes.push_back({item, Result::kUnchanged});
      } else {
        GbkText with = list_with_item(working, item);
        if (value_may_be_cut(with)) {
          outcomes.push_back({item, Result::kRefused, Refused::kFull});
        } else {
          working = std::move(with);
          outcomes.push_back({item, Result::kChanged});
        }
      }
    } else if (!is_storable_item(item)) {
      outcomes.push_back({item, Result::kRefused, Refused::kFormat});
    } else if (list_has_item(working, item)) {
      working = list_without_item(working, item);
      outcomes.push_back({item, Result::kChanged});
    } else if (list_has_item(shared, item)) {
      outcomes.push_back({item, Result::kRefused, Refused::kShared});
    } else {
      outcomes.push_back({item, Result::kUnchanged});
    }
  }
  if (working != current) {
    // One write for all the items: the list is saved with all of them or with none.
    const bool saved = store.store_write(group, list.key, working);
    const std::string_view action = adding ? list.added_action : list.deleted_action;
    for (const ItemOutcome& o : outcomes) {
      if (o.result != ItemOutcome::Result::kChanged) continue;
      record.record({saved ? action : kActionSaveFailed, group, member, o.item, "", content});
    }
    if (!saved) return save_failed_reply(store, group, {list.key});
  }
  return several_items_reply(list, adding, outcomes);
}
}  // namespace

std::optional<GbkText> item_to_add(const AdministeredList& list, std::string_view text) {
  GbkText item = deleted_item(list, text);
  if (!is_storable_item(item) || has_control_byte(item) || !is_valid_gbk(item) ||
      (list.numbers && !is_qq_number(item))) {
    return std::nullopt;
  }
  return item;
}

GbkText administer_list(ModerationStore& store, const AdministeredList& list,
                        std::string_view content, std::string_view group, std::string_view member) {
  NoRecord none;
  return administer_list(store, none, list, content, group, member);
}

GbkText administer_list(ModerationStore& store, ModerationRecord& record,
                        const AdministeredList& list, std::string_view content,
                        std::string_view group_text, std::string_view member_text) {
  const std::optional<std::string_view> member = store_number(member_text);
  if (!member || !store.store_is_admin(store_number(group_text).value_or(""), *member)) {
    return make_text(refusal_for(store, group_text, list.not_admin));
  }
  // The group becomes a section name: anything but a number could add lines of its own.
  const std::optional<std::string_view> group_number = store_number(group_text);
  if (!group_number) return make_text(list.bad_format);
  const std::string_view group = *group_number;

  const bool has_plus = txt_find(content, "+") != -1;
  const bool has_minus = txt_find(content, "-") != -1;
  if (!has_plus && !has_minus) return make_text(list.bad_format);
  const bool adding = !has_minus;

  // The item is the content without its signs (every "+" for an add, every "-" for a delete; a
  // "+" then stays part of the item) and without the ASCII white space at its ends, which the
  // store would drop around the whole value: as the list's first entry it would read back
  // without it.
  const GbkText unsigned_content = txt_replace(content, adding ? "+" : "-", "", 1, -1, true);
  const GbkText item_text = adding ? item_to_add(list, unsigned_content).value_or(GbkText())
                                   : deleted_item(list, unsigned_content);
  const std::string_view item = item_text;
  // Several items: "，" between them (for numbers also ","), which no single item holds.
  if (txt_find(unsigned_content, kListSeparator) != -1 ||
      (list.numbers && std::string_view(unsigned_content).find(',') != std::string_view::npos)) {
    const TextArray items = typed_items(list, unsigned_content);
    if (items.empty()) return make_text(list.bad_format);
    return administer_items(store, record, list, adding, items, content, group, *member);
  }
  if (!is_storable_item(item)) return make_text(list.bad_format);

  // A list that may have been cut by the read is left alone: writing it back would lose its end.
  // Lists are never grown into that length, so one that reads back so long was written by hand.
  const GbkText current = store.store_read(group, list.key);
  if (value_may_be_cut(current)) return make_text(list.full);

  // An item of the [群管] list, which every group has, is not the group's to change.
  const GbkText shared = store.store_read(kAdminSection, list.key);
  GbkText changed;
  if (adding) {
    if (list_has_item(current, item)) return make_text(list.present);
    if (list_has_item(shared, item)) return make_text(list.shared_present);
    changed = list_with_item(current, item);
    if (value_may_be_cut(changed)) return make_text(list.full);
  } else {
    if (!list_has_item(current, item)) {
      return make_text(list_has_item(shared, item) ? list.shared_refused : list.absent);
    }
    changed = list_without_item(current, item);
  }
  const bool saved = store.store_write(group, list.key, changed);
  const std::string_view action = adding ? list.added_action : list.deleted_action;
  record.record({saved ? action : kActionSaveFailed, group, *member, item, "", content});
  if (!saved) return save_failed_reply(store, group, {list.key});
  return make_text(adding ? list.added : list.deleted);
}

GbkText keyword_admin(ModerationStore& store, std::string_view content, std::string_view group,
                      std::string_view member) {
  return administer_list(store, kKeywordList, content, group, member);
}

GbkText keyword_admin(ModerationStore& store, ModerationRecord& record, std::string_view content,
                      std::string_view group, std::string_view member) {
  return administer_list(store, record, kKeywordList, content, group, member);
}

GbkText whitelist_admin(ModerationStore& store, std::string_view content, std::string_view group,
                        std::string_view member) {
  return administer_list(store, kWhitelist, content, group, member);
}

GbkText whitelist_admin(ModerationStore& store, ModerationRecord& record, std::string_view content,
                        std::string_view group, std::string_view member) {
  return administer_list(store, record, kWhitelist, content, group, member);
}

}  // namespace qunguan
