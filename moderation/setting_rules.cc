#include "moderation/setting_rules.h"

#include "filter/match_settings.h"
#include "policy/policy_settings.h"
#include "record/moderation_record.h"
#include "store/group_settings.h"
#include "store/store.h"

namespace qunguan {

// One rule per setting; each feature adds its keys here, with the check of their values beside
// the code that reads them.
const SettingRule kSettingRules[] = {
    {kRecordEnabledKey, SettingPlace::kDefaultOnly, record_enabled_problem},
    {kRecordKeepMonthsKey, SettingPlace::kDefaultOnly, record_keep_months_problem},
    // The match settings take the group's non-blank value as it is written (filter/
    // match_settings.cc): a 匹配方式 it does not know matches exactly.
    {kMatchModeKey, SettingPlace::kGroupOrDefault, match_mode_problem,
     InvalidValue::kBuiltInApplies},
    {kExceptionsKey, SettingPlace::kGroupOrDefault, exceptions_problem,
     InvalidValue::kBuiltInApplies},
    {kThresholdKey, SettingPlace::kGroupOrDefault, &threshold_problem},
    {kExpiryDaysKey, SettingPlace::kGroupOrDefault, &expiry_days_problem},
    {kFloodLimitKey, SettingPlace::kGroupOrDefault, &flood_limit_problem},
    {kRepeatLimitKey, SettingPlace::kGroupOrDefault, &repeat_limit_problem},
    {kForbidLinksKey, SettingPlace::kGroupOrDefault, &forbid_links_problem},
    {kLinkWhitelistKey, SettingPlace::kGroupOrDefault, &link_whitelist_problem},
    {std::string_view(), SettingPlace::kGroupOrDefault, nullptr},
};

// The administrator lists are read by store_is_admin (store/store.cc), the keyword list by the
// keyword matcher, the whitelist by the keyword monitor.
const ListRule kListRules[] = {
    {kAdminKey, true, ListFormat::kNumbersAnySeparator, true},
    {kSuperAdminKey, true, ListFormat::kNumbersAnySeparator, true},
    {kKeywordKey, false, ListFormat::kItemsEachFollowedByComma, false},
    {kWhitelistKey, false, ListFormat::kItemsEachFollowedByComma, true},
    {std::string_view(), false, ListFormat::kItemsEachFollowedByComma, false},
};

}  // namespace qunguan
