#include "moderation/list_admin.h"

#include "moderation/replies.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/list_text.h"
#include "text/primitives.h"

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

}  // namespace

GbkText administer_list(ModerationStore& store, const AdministeredList& list,
                        std::string_view content, std::string_view group, std::string_view member) {
  NoRecord none;
  return administer_list(store, none, list, content, group, member);
}

GbkText administer_list(ModerationStore& store, ModerationRecord& record,
                        const AdministeredList& list, std::string_view content,
                        std::string_view group_text, std::string_view member_text) {
  const std::optional<std::string_view> member = store_number(member_text);
  if (!member || !store.store_is_admin(*member)) {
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
  const GbkText item_text = list.numbers ? with_ascii_digits(trim_ascii_space(unsigned_content))
                                         : make_text(trim_ascii_space(unsigned_content));
  const std::string_view item = item_text;
  if (!is_storable_item(item) || (adding && has_control_byte(item)) ||
      (adding && !is_valid_gbk(item)) || (adding && list.numbers && !is_qq_number(item))) {
    return make_text(list.bad_format);
  }

  // A list that may have been cut by the read is left alone: writing it back would lose its end.
  // Lists are never grown into that length, so one that reads back so long was written by hand.
  const GbkText current = store.store_read(group, list.key);
  if (value_may_be_cut(current)) return make_text(list.full);

  GbkText changed;
  if (adding) {
    if (list_has_item(current, item)) return make_text(list.present);
    changed = list_with_item(current, item);
    if (value_may_be_cut(changed)) return make_text(list.full);
  } else {
    if (!list_has_item(current, item)) return make_text(list.absent);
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
