// Settings that operators write by hand into 群管.ini to change how a group is moderated. A key
// in a group's own section applies to that group; the same key in [群管] is the default for every
// group without its own. A group with none of them is moderated as it always was.
#ifndef QUNGUAN_STORE_GROUP_SETTINGS_H_
#define QUNGUAN_STORE_GROUP_SETTINGS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/gbk_text.h"

namespace qunguan {

// The keys of the settings that may stand in a group's section as well as in [群管]. What their
// values mean is read beside the code that uses them: the match mode and exceptions in
// filter/match_settings.h, the reply style in moderation/reply_style.h, the rest in
// policy/policy_settings.h.
inline constexpr std::string_view kMatchModeKey = "匹配方式";
inline constexpr std::string_view kExceptionsKey = "例外词";
inline constexpr std::string_view kThresholdKey = "警告上限";
inline constexpr std::string_view kExpiryDaysKey = "警告有效天数";
inline constexpr std::string_view kFloodLimitKey = "刷屏限制";
inline constexpr std::string_view kRepeatLimitKey = "复读限制";
inline constexpr std::string_view kForbidLinksKey = "禁止链接";
inline constexpr std::string_view kLinkWhitelistKey = "链接白名单";
// How the refusals to non-administrators are worded (moderation/reply_style.h).
inline constexpr std::string_view kReplyStyleKey = "回复用语";
// What a hit that needs a homophone or a spelled syllable costs (policy/policy_settings.h).
inline constexpr std::string_view kHomophoneHandlingKey = "同音处理";

// Keywords whose first offence removes the member at once; in a group's section for that group,
// in [群管] for every group (moderation policy: policy/shared_lists.h).
inline constexpr std::string_view kInstantRemovalKey = "立即踢出";

// How many settings may stand in a group's section as well as in [群管] (the rules below with
// SettingPlace::kGroupOrDefault).
inline constexpr std::size_t kGroupSettingCount = 10;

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
  // The 白名单 and 关键字 values of [群管], which every group has besides its own; and the
  // 立即踢出 values of the group and of [群管]. Empty where the store has none.
  const GbkText& shared_whitelist() const { return shared_whitelist_; }
  const GbkText& shared_keywords() const { return shared_keywords_; }
  const GbkText& instant_removals() const { return instant_removals_; }
  const GbkText& shared_instant_removals() const { return shared_instant_removals_; }

  // The value of setting `key`: the group section's value when it is not blank, else the value
  // in [群管], else the empty text (absent). Blanks at the value's ends do not count. A key that
  // is not a group setting reads as absent.
  //   value("警告上限") == "2" with [10001] 警告上限=2 and [群管] 警告上限=5.
  std::string_view value(std::string_view key) const;

  // The group section's value and the [群管] value of setting `key`, each without the blanks at
  // its ends; the empty text where there is none.
  std::string_view own_value(std::string_view key) const {
    return trim_ascii_space(own_[index_of(key)]);
  }
  std::string_view default_value(std::string_view key) const {
    return trim_ascii_space(defaults_[index_of(key)]);
  }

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
  GbkText shared_whitelist_;
  GbkText shared_keywords_;
  GbkText instant_removals_;
  GbkText shared_instant_removals_;
  std::array<GbkText, kGroupSettingCount + 1> own_;       // the group's section
  std::array<GbkText, kGroupSettingCount + 1> defaults_;  // [群管]
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_GROUP_SETTINGS_H_
