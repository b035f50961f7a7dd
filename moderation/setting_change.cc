#include "moderation/setting_change.h"

#include <string>

#include "moderation/command_text.h"
#include "moderation/replies.h"
#include "moderation/setting_rules.h"
#include "moderation/setting_view.h"
#include "store/group_settings.h"
#include "text/ascii_trim.h"
#include "text/list_text.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kReplySetFormat = "请输入正确格式：设置#名称#值#";
constexpr std::string_view kReplyOwnerOnly = "记录日志只能由机器人主人在群管.ini的[群管]里设置";
constexpr std::string_view kListAtReadLimit = "这个列表已到读取上限，只能在群管.ini里修改";

std::string unknown_setting(std::string_view name) {
  std::string reply = "没有这个设置：" + std::string(name) + "。可以设置：";
  bool first = true;
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->place != SettingPlace::kGroupOrDefault) continue;
    if (!first) reply += "、";
    first = false;
    reply += rule->key;
  }
  return reply;
}

std::string refused(std::string_view why) { return "设置失败：" + std::string(why); }

// Writes `value` and records it; the reply is `done` when the save succeeded.
GbkText save(ModerationStore& store, ModerationRecord& record, std::string_view group,
             std::string_view admin, const SettingRule& rule, std::string_view value,
             std::string_view written_by_admin, const std::string& done) {
  const bool saved = store.store_write(group, rule.key, value);
  const std::string content = std::string(rule.key) + "=" + std::string(written_by_admin);
  record.record({saved ? kActionSetting : kActionSaveFailed, group, admin, rule.key, "", content});
  return make_text(saved ? std::string_view(done) : kReplySaveFailed);
}

// "+项" or "-项" of a list setting.
GbkText change_list(ModerationStore& store, ModerationRecord& record, const GroupSettings& settings,
                    std::string_view group, std::string_view admin, const SettingRule& rule,
                    std::string_view value) {
  const bool adding = value.front() == '+';
  const std::string_view item = trim_ascii_space(value.substr(1));
  if (item.empty() || txt_find(item, kListSeparator) != -1 ||
      !unstorable_value_problem(item).empty()) {
    return make_text(refused(rule.allowed));
  }
  // The list the group uses: its own, or the [群管] one the module takes in its place.
  const std::string_view own = settings.own_value(rule.key);
  const std::string_view fallback = settings.default_value(rule.key);
  const SettingSource source = effective_setting(rule, own, fallback).source;
  const std::string_view used = source == SettingSource::kGroup     ? own
                                : source == SettingSource::kDefault ? fallback
                                                                    : std::string_view();
  // A list that may have been cut by the read is left alone: writing it back would lose its end.
  if (value_may_be_cut(used)) return make_text(refused(kListAtReadLimit));
  const std::string name = "本群" + std::string(rule.key);
  GbkText changed;
  if (adding) {
    if (list_has_item(used, item)) return make_text(name + "中已有：" + std::string(item));
    changed = list_with_item(used, item);
  } else {
    if (!list_has_item(used, item)) return make_text(name + "中没有：" + std::string(item));
    changed = list_without_item(used, item);
    // An emptied list is no list: the group would take the [群管] one, item and all.
    const std::string_view left = trim_ascii_space(changed);
    const bool falls_back = left.empty() || !rule.taken(left);
    if (falls_back && list_has_item(effective_setting(rule, "", fallback).shown, item)) {
      return make_text(refused("删除后本群没有自己的" + std::string(rule.key) +
                               "，会用回[群管]的设置，其中也有这一项"));
    }
  }
  // An emptied list is written empty: the setting is then absent in the group.
  const std::string_view trimmed = trim_ascii_space(changed);
  if (!unstorable_value_problem(changed).empty() ||
      (!trimmed.empty() && !rule.problem(trimmed).empty())) {
    return make_text(refused(rule.allowed));
  }
  const std::string done = adding ? "已在" + name + "中添加：" + std::string(item)
                                  : "已从" + name + "中删除：" + std::string(item);
  return save(store, record, group, admin, rule, changed, value, done);
}

}  // namespace

GbkText change_setting(ModerationStore& store, ModerationRecord& record, std::string_view content,
                       std::string_view group, std::string_view admin) {
  std::string_view rest = text_after(content, kSetCommand).value_or(std::string_view());
  const std::optional<std::string_view> name = next_field(rest);
  const std::optional<std::string_view> value = next_field(rest);
  if (!name || !value || name->empty()) return make_text(kReplySetFormat);
  const SettingRule* rule = find_setting_rule(*name);
  if (rule == nullptr) return make_text(unknown_setting(*name));
  if (rule->place != SettingPlace::kGroupOrDefault) return make_text(kReplyOwnerOnly);

  const GroupSettings settings(store, group);
  if (value->empty()) {
    const std::string now = shown_with_source(
        effective_setting(*rule, std::string_view(), settings.default_value(rule->key)));
    const std::string done = "已清除本群的" + std::string(rule->key) + "设置，现在是" + now;
    // A group without a value of its own keeps its file as it is.
    if (store.store_read(group, rule->key).empty()) return make_text(done);
    return save(store, record, group, admin, *rule, "", "", done);
  }
  if (rule->list && (value->front() == '+' || value->front() == '-')) {
    return change_list(store, record, settings, group, admin, *rule, *value);
  }
  if (const std::string_view problem = unstorable_value_problem(*value); !problem.empty()) {
    return make_text(refused(problem));
  }
  if (!rule->problem(*value).empty()) return make_text(refused(rule->allowed));
  return save(store, record, group, admin, *rule, *value, *value,
              "已设置本群" + std::string(rule->key) + "=" + std::string(*value));
}

}  // namespace qunguan
