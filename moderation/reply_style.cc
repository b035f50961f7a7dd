/*
 * Decides from 回复用语 whether refusals to a group are worded politely, and picks one wording of a
 * Refusal by that answer. A group's own value decides only when store_number yields a section for
 * it and the trimmed value is 文明 or 原样; otherwise the [群管] value does, where only 文明 means polite.
 */
#include "moderation/reply_style.h"

#include "store/group_settings.h"
#include "text/ascii_trim.h"

namespace qunguan {
namespace {

bool is_style(std::string_view value) { return value == kPoliteReplies || value == kPlainReplies; }

}  // namespace

std::string reply_style_problem(std::string_view value) {
  if (is_style(value)) return std::string();
  return "应为 文明（有礼貌的说法）或 原样（原来的说法），例如 回复用语=文明";
}

bool polite_replies(const ModerationStore& store, std::string_view group) {
  if (const std::optional<std::string_view> number = store_number(group)) {
    const GbkText own = store.store_read(*number, kReplyStyleKey);
    const std::string_view value = trim_ascii_space(own);
    // An empty or unknown group value, such as 回复用语=礼貌, decides nothing and falls through to [群管].
    if (is_style(value)) return value == kPoliteReplies;
  }
  const GbkText fallback = store.store_read(kAdminSection, kReplyStyleKey);
  return trim_ascii_space(fallback) == kPoliteReplies;
}

std::string_view refusal_for(const ModerationStore& store, std::string_view group,
                             const Refusal& refusal) {
  return polite_replies(store, group) ? refusal.polite : refusal.plain;
}

}  // namespace qunguan
