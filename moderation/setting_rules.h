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

// What the module does with a group's own value that is not valid (the [群管] value, when it is
// not valid, always means the built-in behaviour).
enum class InvalidValue {
  kDefaultApplies,  // taken as absent: the group gets the value in [群管]
  kBuiltInApplies,  // the group's value stands, and means the built-in behaviour
};

// What the operator tool's check knows of one setting: where it may stand, how to tell a value
// that the module would not take, and what the module does instead. `problem` returns the empty
// text for a valid value, otherwise what is wrong with it and its fix, in GBK (e.g. "应为 1 到
// 10 的整数").
struct SettingRule {
  std::string_view key;
  SettingPlace place;
  std::string (*problem)(std::string_view value);
  InvalidValue invalid = InvalidValue::kDefaultApplies;
};

// Every setting the module reads, one rule each. Ends with a rule whose key is empty.
extern const SettingRule kSettingRules[];

// How the module reads the items of a list.
enum class ListFormat {
  // QQ numbers in digits 0-9, and every other character a separator ("10001，10002", "10001
  // 10002" and "10001,10002" are the same list).
  kNumbersAnySeparator,
  // Items each followed by the full-width comma "，"; an item is compared whole, blanks and ASCII
  // commas included. `numbers`: the items are QQ numbers.
  kItemsEachFollowedByComma,
};

struct ListRule {
  std::string_view key;
  bool in_admin_section;  // in [群管]; otherwise in a group's section
  ListFormat format;
  bool numbers;
};

// Every list the module reads. Ends with a rule whose key is empty.
extern const ListRule kListRules[];

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_SETTING_RULES_H_
