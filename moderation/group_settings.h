// Settings that operators write by hand into 群管.ini to change how a group is moderated. A key
// in a group's own section applies to that group; the same key in [群管] is the default for every
// group without its own. A group with none of them is moderated as it always was.
#ifndef QUNGUAN_MODERATION_GROUP_SETTINGS_H_
#define QUNGUAN_MODERATION_GROUP_SETTINGS_H_

#include <string>
#include <string_view>

#include "moderation/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// The value of setting `key` for `group`: the group section's value when it has the key with a
// value that is not blank, else the value in [群管], else the empty text (absent). Blanks at the
// value's ends do not count.
//   group_setting(store, "10001", "警告上限") == "2" with [10001] 警告上限=2 and [群管] 警告上限=5.
GbkText group_setting(const ModerationStore& store, std::string_view group, std::string_view key);

// Where a setting may stand.
enum class SettingPlace {
  kGroupOrDefault,  // in a group's section, or in [群管] as every group's default
  kDefaultOnly,     // in [群管] only
};

// What the operator tool's check knows of one setting: where it may stand and how to tell a
// value that the module would take as absent. `problem` returns the empty text for a valid value,
// otherwise what is wrong with it and its fix, in GBK (e.g. "应为 1 到 10 的整数").
struct SettingRule {
  std::string_view key;
  SettingPlace place;
  std::string (*problem)(std::string_view value);
};

// Every setting the module reads, one rule each. Ends with a rule whose key is empty.
extern const SettingRule kSettingRules[];

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_GROUP_SETTINGS_H_
