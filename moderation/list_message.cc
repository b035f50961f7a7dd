/*
 * Answers a message that begins with a list's command word. A sender whose number is an
 * administrator of the group in a freshly read store gets administer_list on the command's
 * canonical form. An administrator seen before, whose command meets an unreadable store, is told
 * the store is unavailable. Every other message goes through the keyword monitor whole, and a
 * clean one of command shape gets the list's refusal.
 */
#include "moderation/list_message.h"

#include <mutex>

#include "moderation/command_reader.h"
#include "moderation/keyword_monitor.h"
#include "moderation/replies.h"
#include "moderation/reply_style.h"
#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/primitives.h"

namespace qunguan {

bool has_list_command_shape(std::string_view content) {
  return list_command_form(content).has_value();
}

GbkText list_message(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                     ModerationRecord& record, MessageMoment moment, const AdministeredList& list,
                     std::string_view content, std::string_view group, std::string_view member) {
  const std::optional<std::string_view> number = store_number(member);
  const std::string_view group_number = store_number(group).value_or("");
  if (number) {
    const ModerationStore& store = locks.fresh_store();
    if (store.store_is_admin(group_number, *number)) {
      locks.known_admins().saw_admin(group_number, *number);
      // The store is fetched again under the lock, so the change applies to the store as read
      // while holding it.
      const std::lock_guard<MonitorLocks> held(locks);
      const std::optional<GbkText> form = list_command_form(content);
      // Without a recognised form, the raw content goes through and gets administer_list's format
      // reply.
      return administer_list(locks.fresh_store(), record, list,
                             form ? std::string_view(*form) : content, group, member);
    }
    // An administrator seen before whose change meets a store that cannot be read is told so.
    if (has_list_command_shape(content) && locks.known_admins().holds(group_number, *number) &&
        store.store_access() != ModerationStore::Access::kReadable) {
      return make_text(kReplyStoreUnavailable);
    }
  }
  // The command word is put back, so the monitor judges the text as the member typed it.
  const GbkText message = txt_join({list.command_word, content});
  GbkText reply = keyword_monitor(locks, host, matchers, record, moment, message, group, member);
  // An empty reply means the monitor found no offence.
  if (reply.empty() && has_list_command_shape(content)) {
    return make_text(refusal_for(locks.fresh_store(), group, list.not_admin));
  }
  return reply;
}

}  // namespace qunguan
