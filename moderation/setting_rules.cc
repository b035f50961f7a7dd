#include "moderation/setting_rules.h"

#include "filter/match_settings.h"
#include "policy/policy_settings.h"
#include "record/moderation_record.h"
#include "store/group_settings.h"

namespace qunguan {

// One rule per setting; each feature adds its keys here, with the check of their values beside
// the code that reads them.
const SettingRule kSettingRules[] = {
    {kRecordEnabledKey, SettingPlace::kDefaultOnly, record_enabled_problem},
    {kRecordKeepMonthsKey, SettingPlace::kDefaultOnly, record_keep_months_problem},
    {kMatchModeKey, SettingPlace::kGroupOrDefault, match_mode_problem},
    {kExceptionsKey, SettingPlace::kGroupOrDefault, exceptions_problem},
    {kThresholdKey, SettingPlace::kGroupOrDefault, &threshold_problem},
    {kExpiryDaysKey, SettingPlace::kGroupOrDefault, &expiry_days_problem},
    {kFloodLimitKey, SettingPlace::kGroupOrDefault, &flood_limit_problem},
    {kRepeatLimitKey, SettingPlace::kGroupOrDefault, &repeat_limit_problem},
    {kForbidLinksKey, SettingPlace::kGroupOrDefault, &forbid_links_problem},
    {kLinkWhitelistKey, SettingPlace::kGroupOrDefault, &link_whitelist_problem},
    {std::string_view(), SettingPlace::kGroupOrDefault, nullptr},
};

}  // namespace qunguan
