// The lists of a group that the operator tool exports and imports, and the import itself: each
// item of a file is taken or refused exactly as the module takes or refuses it when an
// administrator adds it from the chat, by the module's own code for that list.
#ifndef QUNGUAN_TOOL_LIST_IMPORT_H_
#define QUNGUAN_TOOL_LIST_IMPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "moderation/list_admin.h"
#include "tool/list_file.h"

namespace hostsim {

// One list a group keeps in its section of 群管.ini.
struct ListKind {
  std::string_view key;        // the store key, GBK ("关键字")
  std::string_view name_utf8;  // the same in UTF-8, as typed after --what
  std::string_view english;    // the name that needs no Chinese input ("keywords")
  // The chat command that adds to it: "#关键字+" and "白名单+" (administer_list), or for a list
  // setting (例外词, 链接白名单), null: "设置#名称#+项#" (change_setting).
  const qunguan::AdministeredList* administered;
};

// 关键字 (the default of --what), 白名单, 例外词 and 链接白名单.
const std::vector<ListKind>& list_kinds();

// The kind named by `what`: its store key in UTF-8 or GBK, or its English name. Null when none.
const ListKind* find_list_kind(std::string_view what);

// The items of a stored list value in order, without empty ones (GBK). A value that may have
// been cut by the store's read limit (value_may_be_cut) leaves out a last item that no "，"
// follows: it may be the front of a longer one.
std::vector<std::string> stored_items(std::string_view value);

// An item of the file, as it went into the list or was skipped (GBK).
struct ImportedItem {
  int line;
  std::string item;
};

struct ImportResult {
  std::string value;                     // the list after the import, GBK
  std::vector<ImportedItem> added;       // in the order of the file
  std::vector<ImportedItem> present;     // already in the list (or earlier in the file)
  std::vector<ListFileProblem> refused;  // what the module would refuse, with why (UTF-8)
  std::string failure;                   // the list cannot be changed at all (UTF-8); "" otherwise
};

// What an import starts from and checks against.
struct ListNow {
  std::string_view own;     // the group's own stored value of the list
  std::string_view shared;  // the value of the same key in [群管]
  // The keywords the group has, its own and the shared ones: an exception equal to one is
  // refused, as the chat refuses it.
  std::string_view keywords;
};

// The group's own list after adding the items of `lines` one by one, each as the chat's add
// command would: to `now.own`, or with `replace` to the empty list. For a list setting, whose
// [群管] value stands in for a group without one of its own, a group without its own list starts
// from the [群管] one, as the chat's "设置#名称#+项#" does (with `replace`, from the empty list).
// A list whose own value may have been cut by the store's read limit is not changed (failure),
// as the module does not change it.
ImportResult import_items(const ListKind& kind, std::string_view group, const ListNow& now,
                          const std::vector<ListFileLine>& lines, bool replace);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_LIST_IMPORT_H_
