// Settings that operators write by hand into 群管.ini to change how a group is moderated. A key
// in a group's own section applies to that group; the same key in [群管] is the default for every
// group without its own. A group with none of them is moderated as it always was.
#ifndef QUNGUAN_MODERATION_GROUP_SETTINGS_H_
#define QUNGUAN_MODERATION_GROUP_SETTINGS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "moderation/store.h"
#include "text/ascii_trim.h"
#include "text/gbk_text.h"

namespace qunguan {

// How many settings may stand in a group's section as well as in [群管] (the rules below with
// SettingPlace::kGroupOrDefault).
inline constexpr std::size_t kGroupSettingCount = 8;

// What a message needs of its group, as the store holds it at one moment: the group's whitelist
// and keyword list, and each setting that may stand in a group's section or in [群管]; read
// with one lookup of each of the two sections. The checks of a message take everything they
// need from one of these, so their cost does not grow with the number of settings, nor with
// the warning counts kept beside them.
class GroupSettings {
 public:
  GroupSettings(const ModerationStore& store, std::string_view group);

  // The group's 白名单 and 关键字 values, as store_read gives them.
  const GbkText& whitelist() const { return whitelist_; }
  const GbkText& keywords() const { return keywords_; }

  // The value of setting `key`: the group section's value when it is not blank, else the value
  // in [群管], else the empty text (absent). Blanks at the value's ends do not count. A key that
  // is not a group setting reads as absent.
  //   value("警告上限") == "2" with [10001] 警告上限=2 and [群管] 警告上限=5.
  std::string_view value(std::string_view key) const;

  // Setting `key` read with `parse` (which gets the value without the blanks at its ends): the
  // group's value when `parse` takes it, else the [群管] value when `parse` takes that, else
  // nothing. An invalid value acts as if its key were absent, so a group with a mistyped value
  // keeps the default every other group has.
  template <class Parse>
  auto parsed(std::string_view key, Parse parse) const -> decltype(parse(std::string_view())) {
    const std::size_t i = index_of(key);
    if (auto value = parse(trim_ascii_space(own_[i]))) return value;
    return parse(trim_ascii_space(defaults_[i]));
  }

 private:
  // The place of `key` in the arrays; kGroupSettingCount (always empty) for any other key.
  static std::size_t index_of(std::string_view key);

  GbkText whitelist_;
  GbkText keywords_;
  std::array<GbkText, kGroupSettingCount + 1> own_;       // the group's section
  std::array<GbkText, kGroupSettingCount + 1> defaults_;  // [群管]
};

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
