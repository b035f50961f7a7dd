/*
 * Works out the value the module uses for each group setting, and its source, and builds the 查看设置#
 * reply. effective_setting tries the group's own value, then the [群管] one, each through the rule's
 * taken parser, and falls back to built_in. view_settings walks kSettingRules in table order,
 * skipping [群管]-only rules.
 */
#include "moderation/setting_view.h"

#include "text/list_text.h"

namespace qunguan {
namespace {

// The front of a list that fits in `limit` bytes, cut after a whole item, then "…".
std::string shortened_list(const std::string& list, std::size_t limit) {
  if (list.size() <= limit) return list;
  std::string kept;
  for (const GbkText& item : list_items(list)) {
    // Each kept item must fit with its "，" (two bytes). With limit 10, "a.com，" (7 bytes) is kept
    // and "b.com，" would reach 14, so the result is "a.com，…". If no item fits, only "…" remains.
    if (kept.size() + item.size() + kListSeparator.size() > limit) break;
    kept += std::string_view(item);
    kept += kListSeparator;
  }
  return kept + "…";
}

}  // namespace

EffectiveSetting effective_setting(const SettingRule& rule, std::string_view own,
                                   std::string_view fallback) {
  if (rule.taken != nullptr) {
    // A group value that taken refuses falls through to [群管]. A 匹配方式 always yields a value, so it
    // stands.
    if (!own.empty()) {
      if (std::optional<std::string> shown = rule.taken(own)) {
        return {std::move(*shown), SettingSource::kGroup};
      }
    }
    if (!fallback.empty()) {
      if (std::optional<std::string> shown = rule.taken(fallback)) {
        return {std::move(*shown), SettingSource::kDefault};
      }
    }
  }
  return {std::string(rule.built_in), SettingSource::kBuiltIn};
}

std::string_view source_mark(SettingSource source) {
  switch (source) {
    case SettingSource::kGroup:
      return "本群";
    case SettingSource::kDefault:
      return "全局";
    case SettingSource::kBuiltIn:
      break;
  }
  return "默认";
}

std::string shown_with_source(const EffectiveSetting& setting) {
  return setting.shown + "（" + std::string(source_mark(setting.source)) + "）";
}

GbkText view_settings(const GroupSettings& settings) {
  GbkText reply = "本群设置：";
  bool first = true;
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->place != SettingPlace::kGroupOrDefault) continue;
    EffectiveSetting setting =
        effective_setting(*rule, settings.own_value(rule->key), settings.default_value(rule->key));
    if (!rule->listed_when_absent && setting.source == SettingSource::kBuiltIn) continue;
    // A built-in value such as "无" is not a list, so it is not shortened.
    if (rule->list && setting.source != SettingSource::kBuiltIn) {
      setting.shown = shortened_list(setting.shown, kShownListLimit);
    }
    if (!first) reply += "；";
    first = false;
    reply += std::string(rule->key) + "=" + shown_with_source(setting);
  }
  return reply;
}

}  // namespace qunguan
