/*
 * Tells the chat's administration commands apart and routes each to its handler:
 * is_chat_admin_command decides whether a message is one, and answer_chat_admin, called only for
 * such a message, tries the same commands in the same order and hands the store, record and group
 * to the first that matches.
 */
#include "moderation/chat_admin.h"

#include "moderation/list_view.h"
#include "moderation/setting_change.h"
#include "moderation/setting_view.h"
#include "moderation/warning_takeback.h"
#include "store/group_settings.h"
#include "text/command_text.h"

namespace qunguan {
namespace {

// "设置#" stands inside "查看设置#": the look is tried first.
constexpr std::string_view kViewSettingsCommand = "查看设置#";

}  // namespace

bool is_chat_admin_command(std::string_view content) {
  // Every command word ends in "#": most messages hold none and need no further look.
  if (content.find('#') == std::string_view::npos) return false;
  return holds_command(content, kTakeBackCommand, 1) ||
         holds_command(content, kRestoreCommand, 1) ||
         holds_command(content, kViewSettingsCommand, 0) ||
         holds_command(content, kSetCommand, 2) || find_viewed_list(content) != nullptr;
}

GbkText answer_chat_admin(ModerationStore& store, ModerationRecord& record,
                          std::int64_t now_seconds, std::string_view content,
                          std::string_view group, std::string_view admin) {
  // Take-back is tried first, so a message that also holds a setting change is answered as a
  // take-back.
  if (holds_command(content, kTakeBackCommand, 1)) {
    return take_back_warning(store, record, now_seconds, content, group, admin);
  }
  if (holds_command(content, kRestoreCommand, 1)) {
    return restore_setting(store, record, content, group, admin);
  }
  if (holds_command(content, kViewSettingsCommand, 0)) {
    return view_settings(GroupSettings(store, group));
  }
  if (const ViewedList* list = find_viewed_list(content)) {
    return view_list(GroupSettings(store, group), *list, content);
  }
  // Reached only when none of the others matched; by the precondition the message then holds the
  // set command.
  return change_setting(store, record, content, group, admin);
}

}  // namespace qunguan
