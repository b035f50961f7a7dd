#include "plugin/exports.h"

#include <mutex>

#include "base/fatal_error.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "moderation/list_message.h"
#include "moderation/replies.h"
#include "plugin/description.h"
#include "plugin/module.h"
#include "plugin/module_locks.h"
#include "record/moderation_record.h"
#include "store/file_store.h"
#include "store/store.h"
#include "utility/nickname.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

// Runs a text operation, which touches no shared state (the nickname lookup may block for
// seconds), and keeps its result in the export's slot (ModuleState::keep_result): no lock is
// held while the operation runs. Before module_start and after module_end there is no state: the
// answer is the empty text (a null result). No exception leaves any runner: end_on_exception
// ends the process instead.
template <class Operation>
const char* run_text_operation(ExportId id, Operation operation) noexcept try {
  const ModuleCall call;
  ModuleState* const state = call.state();
  if (state == nullptr) return nullptr;
  return state->keep_result(id, operation(*state));
} catch (...) {
  end_on_exception();
}

// Runs an operation that reads a group message as the keyword monitor does, and takes and lets
// go of the locks itself (keyword_monitor.h): none is held while it decides a clean message or
// while it calls the host. `operation` gets the locks, the record and the message's moment.
template <class Operation>
const char* run_message_operation(ExportId id, Operation operation) noexcept try {
  const ModuleCall call;
  ModuleState* const state = call.state();
  if (state == nullptr) return nullptr;
  ModuleLocks locks(*state);
  // The record reads its setting through a store of its own; it writes only under the locks.
  const FileStore record_store(state->profile_files, state->store_path);
  FileRecord record(record_store, state->record_folder);
  const MessageMoment moment{&state->message_windows, policy_clock_ms(), policy_steady_ms()};
  // No reply is longer than a QQ message should be (replies.h).
  return state->keep_result(id, bounded_reply(operation(*state, locks, record, moment)));
} catch (...) {
  end_on_exception();
}

// A message routed to a list's administration by its command word (list_message.h).
const char* run_list_message(const AdministeredList& list, ExportId id, const char* content,
                             const char* group, const char* member) {
  return run_message_operation(id, [&](ModuleState& state, ModuleLocks& locks,
                                       ModerationRecord& record, MessageMoment moment) {
    return list_message(locks, state.host, state.keyword_matchers, record, moment, list,
                        text_from_host(content), text_from_host(group), text_from_host(member));
  });
}

}  // namespace
}  // namespace qunguan

using qunguan::ExportId;
using qunguan::ModerationStore;
using qunguan::ModuleState;
using qunguan::text_from_host;

extern "C" {

const char* QUNGUAN_EXPORT_CALL export_info() {
  return qunguan::run_text_operation(ExportId::kInfo,
                                     [](ModuleState&) { return qunguan::plugin_description(); });
}

const char* QUNGUAN_EXPORT_CALL export_keyword_admin(const char* content, const char* /*unused2*/,
                                                     const char* group, const char* member,
                                                     const char* /*unused5*/) {
  return qunguan::run_list_message(qunguan::kKeywordList, ExportId::kKeywordAdmin, content, group,
                                   member);
}

const char* QUNGUAN_EXPORT_CALL export_keyword_monitor(const char* content, const char* /*unused2*/,
                                                       const char* group, const char* member,
                                                       const char* /*unused5*/) {
  return qunguan::run_message_operation(
      ExportId::kKeywordMonitor,
      [&](ModuleState& state, qunguan::ModuleLocks& locks, qunguan::ModerationRecord& record,
          qunguan::MessageMoment moment) {
        return qunguan::keyword_monitor(locks, state.host, state.keyword_matchers, record, moment,
                                        text_from_host(content), text_from_host(group),
                                        text_from_host(member));
      });
}

const char* QUNGUAN_EXPORT_CALL export_whitelist_admin(const char* content, const char* /*unused2*/,
                                                       const char* group, const char* member,
                                                       const char* /*unused5*/) {
  return qunguan::run_list_message(qunguan::kWhitelist, ExportId::kWhitelistAdmin, content, group,
                                   member);
}

const char* QUNGUAN_EXPORT_CALL export_lookup_nickname(const char* number) {
  return qunguan::run_text_operation(ExportId::kLookupNickname, [&](ModuleState& state) {
    return qunguan::lookup_nickname(state.http_client, state.nickname_endpoint,
                                    text_from_host(number));
  });
}

const char* QUNGUAN_EXPORT_CALL export_text_between(const char* source, const char* left,
                                                    const char* right) {
  return qunguan::run_text_operation(ExportId::kTextBetween, [&](ModuleState&) {
    return qunguan::text_between(text_from_host(source), text_from_host(left),
                                 text_from_host(right));
  });
}

const char* QUNGUAN_EXPORT_CALL export_strip_blanks(const char* text) {
  return qunguan::run_text_operation(ExportId::kStripBlanks, [&](ModuleState&) {
    return qunguan::strip_blanks(text_from_host(text));
  });
}

const char* QUNGUAN_EXPORT_CALL export_current_date() {
  return qunguan::run_text_operation(ExportId::kCurrentDate,
                                     [](ModuleState&) { return qunguan::current_date_text(); });
}

}  // extern "C"
