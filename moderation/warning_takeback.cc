/*
 * Takes back one warning from a member. It reads the QQ number from the command, lowers the stored
 * count and offence times with lower_count under the group's expiry rule, saves the result, and
 * writes one record line. A failed save is recorded as kActionSaveFailed before the failure reply
 * is returned.
 */
#include "moderation/warning_takeback.h"

#include <optional>
#include <string>

#include "moderation/replies.h"
#include "policy/moderation_policy.h"
#include "policy/offence_count.h"
#include "policy/policy_settings.h"
#include "store/group_settings.h"
#include "text/command_text.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kReplyTakeBackFormat = "请输入正确格式：撤销警告#QQ号#";

}  // namespace

GbkText take_back_warning(ModerationStore& store, ModerationRecord& record,
                          std::int64_t now_seconds, std::string_view content,
                          std::string_view group, std::string_view admin) {
  // Without the command word, rest is empty and the field read below decides whether the format
  // reply is given.
  std::string_view rest = text_after(content, kTakeBackCommand).value_or(std::string_view());
  const std::optional<std::string_view> field = next_field(rest);
  if (!field) return make_text(kReplyTakeBackFormat);
  // The field goes through with_ascii_digits before the number check, and that converted text is
  // what is looked up and recorded.
  const GbkText number = with_ascii_digits(*field);
  const std::optional<std::string_view> member = std::string_view(number);
  if (!is_qq_number(*member)) return make_text(kReplyTakeBackFormat);

  const GbkText count_key = txt_join({*member, kWarningKeySuffix});
  const GbkText times_key = offence_times_key(*member);
  const GbkText stored_count = store.store_read(group, count_key);
  const GbkText stored_times = store.store_read(group, times_key);
  const std::optional<int> expiry_days =
      read_counting_rules(GroupSettings(store, group)).expiry_days;
  const std::optional<LoweredCount> lowered =
      lower_count(stored_count, stored_times, now_seconds, expiry_days);
  const std::string who = "成员" + std::string(*member);
  // No lowered count means there is no live warning to remove, so nothing is written or recorded.
  if (!lowered) return make_text(who + "在本群没有警告");

  const std::string count = std::to_string(lowered->count);
  const std::string_view stored = lowered->count == 0 ? std::string_view() : count;
  // When there are no times before or after, only the count is written. Otherwise the count and
  // times go in one save so they stay in step.
  const bool saved =
      stored_times.empty() && lowered->times.empty()
          ? store.store_write(group, count_key, stored)
          : store.store_write_pair(group, count_key, stored, times_key, lowered->times);
  // The record names the administrator in front of the command, as a cleared count does.
  const GbkText by = txt_join({"管理员", admin, "：", content});
  // The new count is recorded whether or not the save worked, with the action showing which.
  record.record({saved ? kActionTakeBack : kActionSaveFailed, group, *member, "", count, by});
  if (!saved) return save_failed_reply(store, group, {count_key, times_key});
  return make_text("已撤销" + who + "的一次警告，现在有" + count + "次警告");
}

}  // namespace qunguan
