// The table of every setting an operator may write into 群管.ini, shared by the module's chat
// commands (查看设置#, 设置#名称#值#) and the operator tool's check: where each may stand, how to
// tell a value the module would take as absent, what the module takes a value for, and what it
// does without one. The checks of the values live beside the code that reads them (filter/,
// policy/, record/).
#ifndef QUNGUAN_MODERATION_SETTING_RULES_H_
#define QUNGUAN_MODERATION_SETTING_RULES_H_

#include <optional>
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

// What the module and the operator tool know of one setting: where it may stand, how to tell a
// value that the module would not take, and what the module does instead. `problem` returns the
// empty text for a valid value, otherwise what is wrong with it and its fix, in GBK (e.g. "应为 1
// 到 10 的整数").
struct SettingRule {
  std::string_view key;
  SettingPlace place;
  // The empty text for a valid value, otherwise what is wrong with it and its fix
  // (e.g. "应为 1 到 10 的整数"). Gets the value without the blanks at its ends.
  std::string (*problem)(std::string_view value);
  // One sentence naming the values allowed, for an administrator whose value is refused
  // (e.g. "警告上限要写1到10的整数").
  std::string_view allowed = {};
  // The value as the module takes it, for showing; nothing when the module takes the value as
  // absent. Gets a value without the blanks at its ends, never an empty one.
  //   taken("05") == "5" for 警告上限; taken("11") == nothing.
  std::optional<std::string> (*taken)(std::string_view value) = nullptr;
  // What the module does when neither the group nor [群管] gives a value it takes.
  std::string_view built_in = {};
  // A list of items each followed by "，": the chat may add ("+item") or delete ("-item") one.
  bool list = false;
  // What the module does with a group's own value that is not valid.
  InvalidValue invalid = InvalidValue::kDefaultApplies;
  // False for a setting that 查看设置# shows only where the group or [群管] gives it, and that
  // the list of settings in a reply does not name: what groups without it are shown stays as
  // it was before the setting existed.
  bool listed_when_absent = true;
};

// Every setting the module reads, one rule each; the group settings come in the order
// 匹配方式, 例外词, 警告上限, 警告有效天数, 刷屏限制, 复读限制, 禁止链接, 链接白名单, 回复用语,
// 同音处理.
// Ends with a rule whose key is empty.
extern const SettingRule kSettingRules[];

// A group's value that a chat command replaced or cleared is kept under the setting's name
// followed by this ("链接白名单原值"), for 恢复设置#.
inline constexpr std::string_view kPreviousValueSuffix = "原值";

inline std::string previous_value_key(std::string_view key) {
  return std::string(key) + std::string(kPreviousValueSuffix);
}

// The rule of `key` (names compared byte for byte), or null.
const SettingRule* find_setting_rule(std::string_view key);

// Why `value` cannot be written from the chat as a setting's value that reads back exactly as
// written, or the empty text when it can. Refused: a control byte (NUL, CR, LF, tab, ^Z and the
// rest below 0x20, and 0x7F), blanks at its ends, "[" at its start, a pair of matching quotes
// around it (a read drops them), a last byte that is the first of a two-byte character (it
// would take the line end for its second byte), and a value too long to be read back whole.
//   unstorable_value_problem("5") == ""; unstorable_value_problem("5\r\n[群管]") != "".
std::string_view unstorable_value_problem(std::string_view value);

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
