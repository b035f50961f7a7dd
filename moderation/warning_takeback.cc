#include "moderation/warning_takeback.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "moderation/command_text.h"
#include "moderation/replies.h"
#include "policy/moderation_policy.h"
#include "policy/offence_count.h"
#include "policy/policy_settings.h"
#include "store/group_settings.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kReplyTakeBackFormat = "请输入正确格式：撤销警告#QQ号#";
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// As the count does: no threshold lies above 10, and a larger count is not spelt out.
constexpr int kMostCountedOffences = 100;

// The count and times after one warning is taken back; nothing when there is none to take.
struct Lowered {
  int count;
  GbkText times;
};

std::optional<Lowered> lower(std::string_view stored_count, std::string_view stored_times,
                             std::int64_t now_seconds, std::optional<int> expiry_days) {
  std::vector<std::int64_t> times = parse_offence_times(stored_times);
  if (!expiry_days) {
    const int count = txt_to_int(stored_count);
    if (count <= 0) return std::nullopt;
    if (!times.empty()) times.pop_back();
    return Lowered{count - 1, stored_times.empty() ? GbkText() : format_offence_times(times)};
  }
  // The live warnings, as the next offence would count them (offence_count.h).
  const int offences = std::clamp(txt_to_int(stored_count), 0, kMostCountedOffences);
  if (times.size() > static_cast<std::size_t>(offences)) {
    times.erase(times.begin(), times.end() - offences);
  }
  std::size_t untimed = static_cast<std::size_t>(offences) - times.size();
  const std::int64_t span = std::int64_t{*expiry_days} * kSecondsPerDay;
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](std::int64_t time) { return now_seconds - time >= span; }),
              times.end());
  if (times.empty() && untimed == 0) return std::nullopt;
  if (!times.empty()) {
    times.pop_back();  // the newest
  } else {
    --untimed;
  }
  return Lowered{static_cast<int>(untimed + times.size()), format_offence_times(times)};
}

}  // namespace

GbkText take_back_warning(ModerationStore& store, ModerationRecord& record,
                          std::int64_t now_seconds, std::string_view content,
                          std::string_view group, std::string_view admin) {
  std::string_view rest = text_after(content, kTakeBackCommand).value_or(std::string_view());
  const std::optional<std::string_view> member = next_field(rest);
  if (!member || !is_decimal_number(*member)) return make_text(kReplyTakeBackFormat);

  const GbkText count_key = txt_join({*member, kWarningKeySuffix});
  const GbkText times_key = offence_times_key(*member);
  const GbkText stored_count = store.store_read(group, count_key);
  const GbkText stored_times = store.store_read(group, times_key);
  const std::optional<int> expiry_days =
      read_counting_rules(GroupSettings(store, group)).expiry_days;
  const std::optional<Lowered> lowered =
      lower(stored_count, stored_times, now_seconds, expiry_days);
  const std::string who = "成员" + std::string(*member);
  if (!lowered) return make_text(who + "在本群没有警告");

  const std::string count = std::to_string(lowered->count);
  const std::string_view stored = lowered->count == 0 ? std::string_view() : count;
  const bool saved =
      stored_times.empty() && lowered->times.empty()
          ? store.store_write(group, count_key, stored)
          : store.store_write_pair(group, count_key, stored, times_key, lowered->times);
  // The record names the administrator in front of the command, as a cleared count does.
  const GbkText by = txt_join({"管理员", admin, "：", content});
  record.record({saved ? kActionTakeBack : kActionSaveFailed, group, *member, "", count, by});
  if (!saved) return make_text(kReplySaveFailed);
  return make_text("已撤销" + who + "的一次警告，现在有" + count + "次警告");
}

}  // namespace qunguan
