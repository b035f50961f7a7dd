#include "moderation/keyword_monitor.h"

#include <string>

#include "base/diagnostics.h"
#include "moderation/list_text.h"
#include "moderation/moderation_policy.h"
#include "moderation/replies.h"
#include "moderation/warning_query.h"
#include "text/ascii_trim.h"
#include "text/primitives.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

constexpr std::string_view kClearCommand = "清空警告#";
constexpr std::string_view kClearCommandEnd = "#";
constexpr std::string_view kReplyCleared = "尊敬的管理员[name],该成员警告已清空";
constexpr std::string_view kReplyClearRefused = "你又不是管理，清空你妹啊";
constexpr std::string_view kReplyClearFormat = "请输入正确格式：清空警告#QQ号#";

GbkText warning_key(std::string_view member) { return txt_join({member, kWarningKeySuffix}); }

// Empties the target's count, and in the same save the times of its offences where there are
// any. REQUIRES: the sender is an administrator.
GbkText clear_warnings(ModerationStore& store, ModerationRecord& record, std::string_view content,
                       std::string_view group, std::string_view admin) {
  const GbkText between = text_between(content, kClearCommand, kClearCommandEnd);
  const std::string_view target = trim_ascii_space(between);
  if (!is_decimal_number(target)) return make_text(kReplyClearFormat);
  const GbkText times_key = offence_times_key(target);
  const bool saved = store.store_read(group, times_key).empty()
                         ? store.store_write(group, warning_key(target), "")
                         : store.store_write_pair(group, warning_key(target), "", times_key, "");
  // The record names the administrator who cleared the count in front of the command.
  const GbkText by = txt_join({"管理员", admin, "：", content});
  record.record({saved ? kActionClear : kActionSaveFailed, group, target, "", "", by});
  if (!saved) return make_text(kReplySaveFailed);
  return make_text(kReplyCleared);
}

// A list that may have been cut by the store's limit only counts an item that a separator
// follows: the last one may be the front of a longer stored item.
bool is_whitelisted(std::string_view whitelist, std::string_view member) {
  for (const GbkText& entry : list_items(whitelist, value_may_be_cut(whitelist))) {
    const std::string_view number = trim_spaces_and_tabs(entry);
    if (!number.empty() && number == member) return true;
  }
  return false;
}

// The policy's check of one message: the warning or removal reply for an offence, the empty
// text for none.
GbkText check_message(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                      ModerationRecord& record, MessageMoment moment, std::string_view content,
                      std::string_view group, std::string_view member) {
  if (is_whitelisted(store.store_read(group, kWhitelistKey), member)) return GbkText();
  const std::optional<Offence> offence =
      find_offence(store, matchers, moment, content, group, member);
  if (!offence) return GbkText();
  return punish_offence(store, host, record, *offence, moment.now_ms, content, group, member);
}

}  // namespace

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group, std::string_view member) {
  return keyword_monitor(store, host, matchers, MessageMoment{nullptr, policy_clock_ms()}, content,
                         group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        MessageMoment moment, std::string_view content, std::string_view group,
                        std::string_view member) {
  NoRecord none;
  return keyword_monitor(store, host, matchers, none, moment, content, group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, std::string_view content, std::string_view group,
                        std::string_view member) {
  return keyword_monitor(store, host, matchers, record, MessageMoment{nullptr, policy_clock_ms()},
                         content, group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, MessageMoment moment, std::string_view content,
                        std::string_view group_text, std::string_view member_text) {
  const std::optional<std::string_view> group = store_number(group_text);
  const std::optional<std::string_view> member = store_number(member_text);
  if (!group || !member) return GbkText();

  // Only an administrator's command skips the check: anyone else could put "清空警告#" into
  // any message to pass a keyword.
  const bool clear_command = txt_find(content, kClearCommand) != -1;
  const bool admin = (clear_command || is_warning_query(content)) && store.store_is_admin(*member);
  if (clear_command && admin) return clear_warnings(store, record, content, *group, *member);
  if (admin && is_warning_query(content)) return query_warnings(store, record, content, *group);
  GbkText reply = check_message(store, host, matchers, record, moment, content, *group, *member);
  if (reply.empty() && clear_command) return make_text(kReplyClearRefused);
  return reply;
}

}  // namespace qunguan
