#include "moderation/group_settings.h"

#include "moderation/policy_settings.h"
#include "text/ascii_trim.h"

namespace qunguan {

GbkText group_setting(const ModerationStore& store, std::string_view group, std::string_view key) {
  GbkText own = store.store_read(group, key);
  if (!trim_ascii_space(own).empty()) return make_text(trim_ascii_space(own));
  const GbkText fallback = store.store_read(kAdminSection, key);
  return make_text(trim_ascii_space(fallback));
}

// One rule per setting; each feature adds its keys here, with the check of their values beside
// the code that reads them.
const SettingRule kSettingRules[] = {
    {kThresholdKey, SettingPlace::kGroupOrDefault, &threshold_problem},
    {kExpiryDaysKey, SettingPlace::kGroupOrDefault, &expiry_days_problem},
    {kFloodLimitKey, SettingPlace::kGroupOrDefault, &flood_limit_problem},
    {kRepeatLimitKey, SettingPlace::kGroupOrDefault, &repeat_limit_problem},
    {kForbidLinksKey, SettingPlace::kGroupOrDefault, &forbid_links_problem},
    {kLinkWhitelistKey, SettingPlace::kGroupOrDefault, &link_whitelist_problem},
    {std::string_view(), SettingPlace::kGroupOrDefault, nullptr},
};

}  // namespace qunguan
