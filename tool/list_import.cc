/*
 * Imports list items by running each line through the module's own add path and keeping the list
 * value each step leaves. Keyword and whitelist lines go through item_to_add and administer_list's
 * duplicate and limit checks. List-setting lines go through change_setting on a throwaway memory
 * store. result.value carries the list from line to line, so a line can find an earlier line's
 * item already present.
 */
#include "tool/list_import.h"

#include <optional>

#include "moderation/setting_change.h"
#include "record/moderation_record.h"
#include "store/group_settings.h"
#include "store/memory_store.h"
#include "store/store.h"
#include "text/list_text.h"
#include "tool/host_platform.h"
#include "tool/messages.h"

namespace hostsim {
namespace {

// What change_setting begins a refusal with (setting_change.h).
constexpr std::string_view kSettingRefused = "设置失败：";

// Any administrator: change_setting leaves the test to its caller.
constexpr std::string_view kImporter = "10000";

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// One item through administer_list's rules: item_to_add, then the duplicate and limit checks
// administer_list makes.
void add_administered(const ListKind& kind, const ListFileLine& line, ImportResult& result) {
  const std::optional<qunguan::GbkText> item = qunguan::item_to_add(*kind.administered, line.gbk);
  // Null means the module would not take the line as an item; the message depends on the list's
  // numbers flag.
  if (!item) {
    result.refused.push_back(
        {line.line, say(kind.administered->numbers ? Msg::kListNotQq : Msg::kListNotKeyword)});
    return;
  }
  // result.value already holds items added from earlier lines, so a repeat within the file also
  // lands in present.
  if (qunguan::list_has_item(result.value, *item)) {
    result.present.push_back({line.line, std::string(*item)});
    return;
  }
  qunguan::GbkText changed = qunguan::list_with_item(result.value, *item);
  // An item that would bring the value to where the store's read limit may cut it is refused. The
  // value stays as it was, and later lines are still tried.
  if (qunguan::value_may_be_cut(changed)) {
    result.refused.push_back(
        {line.line, say(Msg::kListFull, {std::to_string(qunguan::kStoreValueLimit)})});
    return;
  }
  result.value = std::string(changed);
  result.added.push_back({line.line, std::string(*item)});
}

// One item through change_setting, the chat's "设置#名称#+项#", on a store that holds the list
// as it stands and the group's keywords.
void add_setting_item(const ListKind& kind, std::string_view group, std::string_view shared,
                      std::string_view keywords, const ListFileLine& line, ImportResult& result) {
  // In the chat the item ends at the first "#": such an item cannot be added there.
  if (line.gbk.find('#') != std::string::npos) {
    result.refused.push_back({line.line, say(Msg::kListHash)});
    return;
  }
  // A fresh store for each line, seeded with the value so far, the [群管] value and the group's
  // keywords, so the command judges the item against the list as the import has left it.
  qunguan::MemoryStore store;
  store.set(group, kind.key, result.value);
  store.set(qunguan::kAdminSection, kind.key, shared);
  store.set(group, qunguan::kKeywordKey, keywords);
  const std::string content =
      std::string(qunguan::kSetCommand) + std::string(kind.key) + "#+" + line.gbk + "#";
  qunguan::NoRecord no_record;
  const qunguan::GbkText reply =
      qunguan::change_setting(store, no_record, content, group, kImporter);
  // Success is read from whether the store wrote the group's key, not from the reply. A reply
  // starting with the refusal prefix is a refusal; any other reply counts as already present.
  const auto written = store.written.find(qunguan::MemoryStore::Key(group, kind.key));
  if (written != store.written.end()) {
    result.value = written->second;
    result.added.push_back({line.line, std::string(qunguan::trim_ascii_space(line.gbk))});
  } else if (starts_with(reply, kSettingRefused)) {
    const std::string why = gbk_to_utf8(std::string_view(reply).substr(kSettingRefused.size()));
    result.refused.push_back({line.line, say(Msg::kListRefusedBecause, {why})});
  } else {
    result.present.push_back({line.line, std::string(qunguan::trim_ascii_space(line.gbk))});
  }
}

}  // namespace

const std::vector<ListKind>& list_kinds() {
  // Built once. The two list settings have no administered list, so import_items sends them
  // through change_setting.
  static const std::vector<ListKind> kinds = {
      {qunguan::kKeywordKey, u8"关键字", "keywords", &qunguan::kKeywordList},
      {qunguan::kWhitelistKey, u8"白名单", "whitelist", &qunguan::kWhitelist},
      {qunguan::kExceptionsKey, u8"例外词", "exceptions", nullptr},
      {qunguan::kLinkWhitelistKey, u8"链接白名单", "link-whitelist", nullptr},
  };
  return kinds;
}

const ListKind* find_list_kind(std::string_view what) {
  for (const ListKind& kind : list_kinds()) {
    if (what == kind.key || what == kind.name_utf8 || what == kind.english) return &kind;
  }
  return nullptr;
}

std::vector<std::string> stored_items(std::string_view value) {
  std::vector<std::string> items;
  for (const qunguan::GbkText& item :
       qunguan::list_items(value, qunguan::value_may_be_cut(value))) {
    if (!item.empty()) items.emplace_back(item);
  }
  return items;
}

ImportResult import_items(const ListKind& kind, std::string_view group, const ListNow& now,
                          const std::vector<ListFileLine>& lines, bool replace) {
  ImportResult result;
  // Only an import that appends refuses a possibly cut list, before any line is tried; replace
  // discards the old value, so it needs no check.
  if (!replace && qunguan::value_may_be_cut(now.own)) {
    result.failure = say(Msg::kListAtLimit, {std::to_string(qunguan::kStoreValueLimit)});
    return result;
  }
  result.value = replace ? std::string() : std::string(now.own);
  // With replace the [群管] value is passed empty, so a list setting starts from nothing rather than
  // from the shared list.
  const std::string_view shared = replace ? std::string_view() : now.shared;
  for (const ListFileLine& line : lines) {
    if (kind.administered != nullptr) {
      add_administered(kind, line, result);
    } else {
      add_setting_item(kind, group, shared, now.keywords, line, result);
    }
  }
  return result;
}

}  // namespace hostsim
