#include "moderation/setting_rules.h"

#include "filter/match_settings.h"
#include "moderation/reply_style.h"
#include "policy/policy_settings.h"
#include "record/moderation_record.h"
#include "store/group_settings.h"
#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/gbk_text.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

// What the module takes each value for (see GroupSettings and the readers beside the keys):
// the match mode and the exceptions are taken whenever they are not blank, the rest only when
// their parser accepts them.
std::optional<std::string> taken_match_mode(std::string_view value) {
  if (value == kLooseMatchMode || value == kPinyinMatchMode) return std::string(value);
  return std::string(kExactMatchMode);
}
std::optional<std::string> taken_as_written(std::string_view value) { return std::string(value); }
template <std::optional<int> (*parse)(std::string_view)>
std::optional<std::string> taken_number(std::string_view value) {
  const std::optional<int> number = parse(value);
  if (!number) return std::nullopt;
  return std::to_string(*number);
}
std::optional<std::string> taken_flood_limit(std::string_view value) {
  const std::optional<FloodLimit> limit = parse_flood_limit(value);
  if (!limit) return std::nullopt;
  return std::to_string(limit->messages) + "/" + std::to_string(limit->seconds);
}
std::optional<std::string> taken_forbid_links(std::string_view value) {
  const std::optional<bool> forbid = parse_forbid_links(value);
  if (!forbid) return std::nullopt;
  return std::string(*forbid ? "1" : "0");
}
std::optional<std::string> taken_link_whitelist(std::string_view value) {
  const std::optional<std::vector<GbkText>> domains = parse_link_whitelist(value);
  if (!domains) return std::nullopt;
  std::string list;
  for (const GbkText& domain : *domains) {
    list += std::string_view(domain);
    list += kListSeparator;
  }
  return list;
}

std::optional<std::string> taken_homophone_handling(std::string_view value) {
  if (!parse_homophones_noted_only(value)) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> taken_reply_style(std::string_view value) {
  if (!reply_style_problem(value).empty()) return std::nullopt;
  return std::string(value);
}

bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// One rule per setting; each feature adds its keys here, with the check of their values beside
// the code that reads them.
const SettingRule kSettingRules[] = {
    {kRecordEnabledKey, SettingPlace::kDefaultOnly, record_enabled_problem},
    {kRecordKeepMonthsKey, SettingPlace::kDefaultOnly, record_keep_months_problem},
    // The match settings take the group's non-blank value as it is written (filter/
    // match_settings.cc): a 匹配方式 it does not know matches exactly.
    {kMatchModeKey, SettingPlace::kGroupOrDefault, match_mode_problem,
     "匹配方式要写精确、宽松或拼音", taken_match_mode, kExactMatchMode, false,
     InvalidValue::kBuiltInApplies},
    {kExceptionsKey, SettingPlace::kGroupOrDefault, exceptions_problem,
     "例外词要写短语，每个短语后面跟全角逗号“，”，不能有空项", taken_as_written, "无", true,
     InvalidValue::kBuiltInApplies},
    {kThresholdKey, SettingPlace::kGroupOrDefault, &threshold_problem, "警告上限要写1到10的整数",
     taken_number<parse_threshold>, "3"},
    {kExpiryDaysKey, SettingPlace::kGroupOrDefault, &expiry_days_problem,
     "警告有效天数要写1到36500的整数", taken_number<parse_expiry_days>, "不限"},
    {kFloodLimitKey, SettingPlace::kGroupOrDefault, &flood_limit_problem,
     "刷屏限制要写成条数/秒数，条数2到100，秒数1到3600，例如5/10", taken_flood_limit, "不限"},
    {kRepeatLimitKey, SettingPlace::kGroupOrDefault, &repeat_limit_problem,
     "复读限制要写不小于2的整数", taken_number<parse_repeat_limit>, "不限"},
    {kForbidLinksKey, SettingPlace::kGroupOrDefault, &forbid_links_problem,
     "禁止链接要写1（禁止）或0（允许）", taken_forbid_links, "0"},
    {kLinkWhitelistKey, SettingPlace::kGroupOrDefault, &link_whitelist_problem,
     "链接白名单要写域名，每个域名后面跟全角逗号“，”，例如qq.com，", taken_link_whitelist, "无",
     true},
    // Groups without it keep the old refusals, and 查看设置# does not show it to them.
    {kReplyStyleKey, SettingPlace::kGroupOrDefault, reply_style_problem,
     "回复用语要写文明（有礼貌的说法）或原样（原来的说法）", taken_reply_style, kPlainReplies,
     false, InvalidValue::kDefaultApplies, false},
    // A trial of the pinyin mode's homophones; groups without it are shown nothing new.
    {kHomophoneHandlingKey, SettingPlace::kGroupOrDefault, homophone_handling_problem,
     "同音处理要写警告（照常警告）或记录（只记录，不警告不计数）", taken_homophone_handling,
     kHomophonesWarned, false, InvalidValue::kDefaultApplies, false},
    {std::string_view(), SettingPlace::kGroupOrDefault, nullptr},
};

// The administrator lists are read by store_is_admin (store/store.cc): those of [群管] for every
// group, a group's 管理员 for that group only. The keyword lists and 立即踢出 are read by the
// keyword matcher, the whitelists by the keyword monitor; those of [群管] apply to every group
// besides its own (policy/shared_lists.h).
const ListRule kListRules[] = {
    {kAdminKey, true, ListFormat::kNumbersAnySeparator, true},
    {kSuperAdminKey, true, ListFormat::kNumbersAnySeparator, true},
    {kAdminKey, false, ListFormat::kNumbersAnySeparator, true},
    {kKeywordKey, false, ListFormat::kItemsEachFollowedByComma, false},
    {kWhitelistKey, false, ListFormat::kItemsEachFollowedByComma, true},
    {kKeywordKey, true, ListFormat::kItemsEachFollowedByComma, false},
    {kWhitelistKey, true, ListFormat::kItemsEachFollowedByComma, true},
    {kInstantRemovalKey, false, ListFormat::kItemsEachFollowedByComma, false},
    {kInstantRemovalKey, true, ListFormat::kItemsEachFollowedByComma, false},
    {std::string_view(), false, ListFormat::kItemsEachFollowedByComma, false},
};

const SettingRule* find_setting_rule(std::string_view key) {
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->key == key) return rule;
  }
  return nullptr;
}

std::string_view unstorable_value_problem(std::string_view value) {
  for (char c : value) {
    if (is_control_byte(c)) return "值里不能有换行、制表符等控制字符";
  }
  if (value != trim_ascii_space(value)) return "值的两端不能有空格";
  if (!value.empty() && value.front() == '[') return "值不能以“[”开头";
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return "值不能用引号括起来";
  }
  if (ends_in_lone_lead_byte(value)) return "值不能以半个汉字结尾";
  if (!is_valid_gbk(value)) return "值里有不是GBK编码的字节";
  if (value_may_be_cut(value)) return "值最长10237个字节";
  return std::string_view();
}

}  // namespace qunguan
