// The table of every setting an operator may write into 群管.ini, for the operator tool's check:
// where each may stand and how to tell a value the module would take as absent. The checks of
// the values live beside the code that reads them (filter/, policy/, record/).
#ifndef QUNGUAN_MODERATION_SETTING_RULES_H_
#define QUNGUAN_MODERATION_SETTING_RULES_H_

#include <string>
#include <string_view>

namespace qunguan {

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

#endif  // QUNGUAN_MODERATION_SETTING_RULES_H_
