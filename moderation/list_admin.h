// Keyword and whitelist administration: one command applied to two store keys, each with its own
// replies. The content carries the action as a sign: "+" without "-" adds, any "-" deletes, and
// the rest of the content is the item.
#ifndef QUNGUAN_MODERATION_LIST_ADMIN_H_
#define QUNGUAN_MODERATION_LIST_ADMIN_H_

#include <optional>
#include <string_view>

#include "moderation/reply_style.h"
#include "record/moderation_record.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// What distinguishes one administered list from the other.
struct AdministeredList {
  std::string_view command_word;  // the word the host routes the command by ("#关键字")
  std::string_view key;           // the group's store key
  Refusal not_admin;              // the sender is no administrator (reply_style.h)
  std::string_view bad_format;    // no sign, or an item that is empty or cannot be stored
  std::string_view present;       // add: the item is already listed
  std::string_view added;
  std::string_view absent;  // delete: the item is not listed
  std::string_view deleted;
  std::string_view full;  // the list is at the store's limit
  // The item is not in the group's list but in the list of [群管] that every group has.
  std::string_view shared_present;  // add: already there for every group
  std::string_view shared_refused;  // delete: only a hand edit of [群管] removes it
  std::string_view added_action;    // the moderation record's 动作 for an add
  std::string_view deleted_action;  // and for a delete
  // The items are QQ numbers: full-width digits "０" to "９" in an item are taken as 0 to 9.
  bool numbers = false;
};

extern const AdministeredList kKeywordList;
extern const AdministeredList kWhitelist;

// The item as administer_list adds it to `list`: `item` without the ASCII white space at its
// ends (for a list of numbers, with full-width digits as 0-9); nothing when an add of it gets
// the format reply (see below). An item taken here may still be refused as already listed or
// as one that would fill the list past the store's limit.
//   item_to_add(kWhitelist, " ３０００8 ") == "30008"; item_to_add(kKeywordList, "a，b") ==
//   nothing.
std::optional<GbkText> item_to_add(const AdministeredList& list, std::string_view item);

// Adds the item to, or deletes it from, `list` of `group` for an administrator `member`
// (store_is_admin of the group), and returns the reply. Only the group's own list changes: an
// item that only the [群管] list holds is answered with `shared_present` or `shared_refused`.
// Several items at once, separated by "，" (for a list of numbers also by ","), are each added
// or deleted, in one write of the list, and the reply names what was added (deleted), what was
// already there (not there) and what was refused and why:
//   "+代肝，陪玩，广告，" with 广告 listed: "尊敬的管理员[name]，已添加关键字：代肝，陪玩，；
//   已经存在：广告，". A single item is answered with the list's own replies below. The item is the
//   content without its signs and without the ASCII white space
// at its ends (for a list of numbers, with full-width digits as 0-9). An item to add that holds a
// control byte (below 0x20, or 0x7F: the remains of a key pressed in a terminal) or bytes that
// are not GBK, or to a list of numbers an item that is not a QQ number (is_qq_number), gets the
// format reply; a delete takes any item,
// so that an entry written by hand can be removed. Items are whole entries compared byte for byte;
// every other entry keeps its bytes and its place. Nothing is written unless the reply says the
// change was made. A member that is not a decimal number (store_number) is no administrator; a
// group that is not one gets the format reply.
GbkText administer_list(ModerationStore& store, const AdministeredList& list,
                        std::string_view content, std::string_view group, std::string_view member);

// The same, with each change (or change that could not be saved) written to `record`: the
// administrator as QQ号, the item as 规则, the content as 内容.
GbkText administer_list(ModerationStore& store, ModerationRecord& record,
                        const AdministeredList& list, std::string_view content,
                        std::string_view group, std::string_view member);

// The group's forbidden keywords.
GbkText keyword_admin(ModerationStore& store, std::string_view content, std::string_view group,
                      std::string_view member);
GbkText keyword_admin(ModerationStore& store, ModerationRecord& record, std::string_view content,
                      std::string_view group, std::string_view member);

// The group's whitelist of members the keyword monitor leaves alone.
GbkText whitelist_admin(ModerationStore& store, std::string_view content, std::string_view group,
                        std::string_view member);
GbkText whitelist_admin(ModerationStore& store, ModerationRecord& record, std::string_view content,
                        std::string_view group, std::string_view member);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_LIST_ADMIN_H_
