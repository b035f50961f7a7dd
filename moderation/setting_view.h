// What an administrator sees of a group's settings: each setting's value as the module takes it
// and where that value comes from.
#ifndef QUNGUAN_MODERATION_SETTING_VIEW_H_
#define QUNGUAN_MODERATION_SETTING_VIEW_H_

#include <string>
#include <string_view>

#include "moderation/setting_rules.h"
#include "store/group_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// Where the value the module takes for a setting comes from.
enum class SettingSource {
  kGroup,    // the group's section: 本群
  kDefault,  // [群管]: 全局
  kBuiltIn,  // neither: the module's own behaviour, 默认
};

struct EffectiveSetting {
  std::string shown;  // as the module takes it (rule.taken), or rule.built_in
  SettingSource source;
};

// The setting of `rule` given the group's value `own` and the [群管] value `fallback` (each
// without the blanks at its ends): the group's value when the module takes it, else the
// [群管] one when it takes that, else the built-in behaviour.
//   effective_setting(警告上限, "11", "5") == {"5", kDefault}.
EffectiveSetting effective_setting(const SettingRule& rule, std::string_view own,
                                   std::string_view fallback);

// "本群", "全局" or "默认".
std::string_view source_mark(SettingSource source);

// "值（本群）": the shown value and its mark.
std::string shown_with_source(const EffectiveSetting& setting);

// The reply to "查看设置#": every setting a group may hold, in the table's order, joined by "；":
//   "本群设置：匹配方式=宽松（本群）；例外词=无（默认）；警告上限=3（默认）；…"
// A list value longer than kShownListLimit bytes is cut after its last whole item that fits
// and ends with "…".
inline constexpr std::size_t kShownListLimit = 60;
GbkText view_settings(const GroupSettings& settings);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_SETTING_VIEW_H_
