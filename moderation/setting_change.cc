#include "moderation/setting_change.h"

#include <string>

#include "moderation/replies.h"
#include "moderation/setting_rules.h"
#include "moderation/setting_view.h"
#include "policy/policy_settings.h"
#include "store/group_settings.h"
#include "store/profile_names.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "text/shown_text.h"

namespace qunguan {
namespace {

constexpr std::string_view kReplySetFormat = "请输入正确格式：设置#名称#值#";
constexpr std::string_view kReplyOwnerOnly = "记录日志只能由机器人主人在群管.ini的[群管]里设置";
constexpr std::string_view kReplyRestoreFormat = "请输入正确格式：恢复设置#名称#";
constexpr std::string_view kListAtReadLimit = "这个列表已到读取上限，只能在群管.ini里修改";

std::string unknown_setting(std::string_view name) {
  std::string reply = "没有这个设置：" + shown_cut(name, kEchoLimit) + "。可以设置：";
  bool first = true;
  for (const SettingRule* rule = kSettingRules; !rule->key.empty(); ++rule) {
    if (rule->place != SettingPlace::kGroupOrDefault || !rule->listed_when_absent) continue;
    if (!first) reply += "、";
    first = false;
    reply += rule->key;
  }
  return reply;
}

std::string refused(std::string_view why) { return "设置失败：" + std::string(why); }

// The first keyword of the group that an exception of `value` (one item, or a list) equals, in
// any ASCII letter case: such an exception would shield every hit of the keyword and turn it off.
std::optional<std::string> keyword_shielded_by(const GroupSettings& settings,
                                               std::string_view value, bool one_item) {
  const TextArray items = one_item ? TextArray{make_text(value)} : list_items(value);
  const TextArray keywords = list_items(settings.keywords());
  for (const GbkText& item : items) {
    for (const GbkText& keyword : keywords) {
      if (!keyword.empty() && profile_names_equal(item, keyword)) return std::string(keyword);
    }
  }
  return std::nullopt;
}

// The item of `list` that stands for `item`: the same text, or for the link whitelist the same
// domain in any ASCII letter case ("QQ.COM" for "qq.com"), as `list` writes it.
std::optional<GbkText> listed_item(const SettingRule& rule, std::string_view list,
                                   std::string_view item) {
  if (rule.key == kLinkWhitelistKey) return link_whitelist_item_for(list, item);
  if (list_has_item(list, item)) return make_text(item);
  return std::nullopt;
}

// A public suffix in a value of the link whitelist: refused by name, since it would allow every
// site under it.
std::optional<std::string> public_suffix_refused(const SettingRule& rule, std::string_view value) {
  if (rule.key != kLinkWhitelistKey) return std::nullopt;
  const std::optional<GbkText> item = public_suffix_item(value);
  if (!item) return std::nullopt;
  return refused(public_suffix_refusal(shown_cut(*item, kEchoLimit)));
}

std::string shields_keyword(std::string_view keyword) {
  return refused("例外词“" + shown_cut(keyword, kEchoLimit) +
                 "”和本群的关键字一样，会让这个关键字失效；例外词要写比关键字长的正常说法");
}

// Writes `value` and records it; the reply is `done` when the save succeeded. Where the group
// had a value of its own that `value` replaces, that value is kept under <名称>原值 in the same
// save, for 恢复设置#, and in the record.
GbkText save(ModerationStore& store, ModerationRecord& record, std::string_view group,
             std::string_view admin, const SettingRule& rule, std::string_view value,
             std::string_view written_by_admin, const std::string& done) {
  const GbkText stored = store.store_read(group, rule.key);
  const std::string_view old = trim_ascii_space(stored);
  // A value that could not be written back as it reads (written by hand) is not kept.
  const bool keeps_old = !old.empty() && old != value && unstorable_value_problem(old).empty();
  const bool saved =
      keeps_old ? store.store_write_pair(group, rule.key, value, previous_value_key(rule.key), old)
                : store.store_write(group, rule.key, value);
  std::string content = std::string(rule.key) + "=" + std::string(written_by_admin);
  if (keeps_old) content += "（原值：" + std::string(old) + "）";
  record.record({saved ? kActionSetting : kActionSaveFailed, group, admin, rule.key, "", content});
  if (!saved) return save_failed_reply(store, group, {rule.key, previous_value_key(rule.key)});
  return make_text(done);
}

// "+项" or "-项" of a list setting.
GbkText change_list(ModerationStore& store, ModerationRecord& record, const GroupSettings& settings,
                    std::string_view group, std::string_view admin, const SettingRule& rule,
                    std::string_view value) {
  const bool adding = value.front() == '+';
  const std::string_view item = trim_ascii_space(value.substr(1));
  if (item.empty() || txt_find(item, kListSeparator) != -1) {
    return make_text(refused(rule.allowed));
  }
  if (const std::string_view problem = unstorable_value_problem(item); !problem.empty()) {
    return make_text(refused(problem));
  }
  if (adding) {
    if (const std::optional<std::string> refusal = public_suffix_refused(rule, item)) {
      return make_text(*refusal);
    }
  }
  if (adding && rule.key == kExceptionsKey) {
    if (const std::optional<std::string> keyword = keyword_shielded_by(settings, item, true)) {
      return make_text(shields_keyword(*keyword));
    }
  }
  const std::string shown_item = shown_cut(item, kEchoLimit);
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
  const std::optional<GbkText> listed = listed_item(rule, used, item);
  if (adding) {
    if (listed) return make_text(name + "中已有：" + shown_item);
    changed = list_with_item(used, item);
  } else {
    if (!listed) return make_text(name + "中没有：" + shown_item);
    changed = list_without_item(used, *listed);
    // An emptied list is no list: the group would take the [群管] one, item and all.
    const std::string_view left = trim_ascii_space(changed);
    const bool falls_back = left.empty() || !rule.taken(left);
    if (falls_back && listed_item(rule, effective_setting(rule, "", fallback).shown, item)) {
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
  const std::string done =
      adding ? "已在" + name + "中添加：" + shown_item : "已从" + name + "中删除：" + shown_item;
  return save(store, record, group, admin, rule, changed, value, done);
}

// The value as a person typed it with a Chinese input method, read as the half-width one it
// stands for: a list change's full-width sign ("＋小麻烦") as "+", and full-width digits ("５")
// as 0-9 where the value would be refused with them, but taken with ASCII ones (a phrase
// written with "１" stays as it is).
GbkText typed_value(const SettingRule& rule, std::string_view value) {
  if (rule.list) {
    const std::optional<ListSign> sign = leading_sign(value);
    if (sign && sign->size > 1) {
      return make_text(std::string(1, sign->sign) + std::string(value.substr(sign->size)));
    }
    return make_text(value);
  }
  if (value.empty() || rule.problem(value).empty()) return make_text(value);
  GbkText digits = with_ascii_digits(value);
  return rule.problem(digits).empty() ? digits : make_text(value);
}

}  // namespace

GbkText change_setting(ModerationStore& store, ModerationRecord& record, std::string_view content,
                       std::string_view group, std::string_view admin) {
  std::string_view rest = text_after(content, kSetCommand).value_or(std::string_view());
  const std::optional<std::string_view> name = next_field(rest);
  const std::optional<std::string_view> field = next_field(rest);
  if (!name || !field || name->empty()) return make_text(kReplySetFormat);
  const SettingRule* rule = find_setting_rule(*name);
  if (rule == nullptr) return make_text(unknown_setting(*name));
  if (rule->place != SettingPlace::kGroupOrDefault) return make_text(kReplyOwnerOnly);
  const GbkText typed = typed_value(*rule, *field);
  const std::string_view value = typed;

  const GroupSettings settings(store, group);
  if (value.empty()) {
    const std::string now = shown_with_source(
        effective_setting(*rule, std::string_view(), settings.default_value(rule->key)));
    const std::string done = "已清除本群的" + std::string(rule->key) + "设置，现在是" + now;
    // A group without a value of its own keeps its file as it is.
    if (store.store_read(group, rule->key).empty()) return make_text(done);
    return save(store, record, group, admin, *rule, "", "", done);
  }
  if (rule->list && (value.front() == '+' || value.front() == '-')) {
    return change_list(store, record, settings, group, admin, *rule, value);
  }
  if (const std::string_view problem = unstorable_value_problem(value); !problem.empty()) {
    return make_text(refused(problem));
  }
  if (const std::optional<std::string> refusal = public_suffix_refused(*rule, value)) {
    return make_text(*refusal);
  }
  if (!rule->problem(value).empty()) return make_text(refused(rule->allowed));
  if (rule->key == kExceptionsKey) {
    if (const std::optional<std::string> keyword = keyword_shielded_by(settings, value, false)) {
      return make_text(shields_keyword(*keyword));
    }
  }
  std::string done = "已设置本群" + std::string(rule->key) + "=" + shown_cut(value, kEchoLimit);
  // A list of several items replaced whole: the reply says what went, and how to get it back.
  const std::string_view own = trim_ascii_space(settings.own_value(rule->key));
  if (rule->list && own != value) {
    const std::size_t replaced = list_items(own).size();
    if (replaced > 1) {
      done += "（替换了原来的" + std::to_string(replaced) + "项：" + shown_cut(own, kEchoLimit) +
              "；发送 恢复设置#" + std::string(rule->key) + "# 可以换回）";
    }
  }
  return save(store, record, group, admin, *rule, value, value, done);
}

GbkText restore_setting(ModerationStore& store, ModerationRecord& record, std::string_view content,
                        std::string_view group, std::string_view admin) {
  std::string_view rest = text_after(content, kRestoreCommand).value_or(std::string_view());
  const std::optional<std::string_view> name = next_field(rest);
  if (!name || name->empty()) return make_text(kReplyRestoreFormat);
  const SettingRule* rule = find_setting_rule(*name);
  if (rule == nullptr) return make_text(unknown_setting(*name));
  if (rule->place != SettingPlace::kGroupOrDefault) return make_text(kReplyOwnerOnly);
  const std::string key = previous_value_key(rule->key);
  const GbkText previous = store.store_read(group, key);
  const std::string setting = "本群的" + std::string(rule->key);
  if (trim_ascii_space(previous).empty()) return make_text(setting + "没有可以换回的原值");
  // The two values change places: a second 恢复设置# undoes the first. A value of the group's
  // that could not be kept as it reads (written by hand) is left to the file.
  const GbkText now = store.store_read(group, rule->key);
  if (const std::string_view problem = unstorable_value_problem(now); !problem.empty()) {
    return make_text(refused(problem));
  }
  const bool saved = store.store_write_pair(group, rule->key, previous, key, now);
  const std::string recorded =
      std::string(rule->key) + "=" + std::string(previous) + "（原值：" + std::string(now) + "）";
  record.record(
      {saved ? kActionSetting : kActionSaveFailed, group, admin, rule->key, "", recorded});
  if (!saved) return save_failed_reply(store, group, {rule->key, key});
  return make_text("已把" + setting + "换回原值：" + shown_cut(previous, kEchoLimit) +
                   "（刚才的值留作原值，再发一次可以换回来）");
}

}  // namespace qunguan
