#include "plugin/exports.h"

#include <mutex>

#include "base/fatal_error.h"
#include "moderation/file_store.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "moderation/moderation_record.h"
#include "moderation/store.h"
#include "moderation/store_lock.h"
#include "plugin/description.h"
#include "plugin/module.h"
#include "utility/nickname.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

// Runs a text operation outside the lock (it touches no shared state, and the nickname lookup
// may block for seconds), then stores its result under the lock. Before module_start and after
// module_end there is no state: the answer is the empty text (a null result). No exception
// leaves either runner: end_on_exception ends the process instead.
template <class Operation>
const char* run_text_operation(ExportId id, Operation operation) noexcept try {
  const ModuleCall call;
  ModuleState* const state = call.state();
  if (state == nullptr) return nullptr;
  GbkText result = operation(*state);
  std::lock_guard<std::recursive_mutex> hold(state->lock);
  return state->slot(id).replace(std::move(result));
} catch (...) {
  end_on_exception();
}

// Runs a moderation operation and stores its result under one hold of the module lock and of
// the store's lock shared with other processes, so neither concurrent calls nor another host
// on the same 群管.ini interleave their read-change-write sequences with this one's.
template <class Operation>
const char* run_store_operation(ExportId id, Operation operation) noexcept try {
  const ModuleCall call;
  ModuleState* const state = call.state();
  if (state == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(state->lock);
  const NestedStoreLock::Hold shared(state->store_lock, state->store_path);
  FileStore store(state->profile_files, state->store_path);
  return state->slot(id).replace(operation(*state, store));
} catch (...) {
  end_on_exception();
}

}  // namespace
}  // namespace qunguan

using qunguan::ExportId;
using qunguan::FileStore;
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
  return qunguan::run_store_operation(
      ExportId::kKeywordAdmin, [&](ModuleState& state, FileStore& store) {
        qunguan::FileRecord record(store, state.record_folder);
        return qunguan::keyword_admin(store, record, text_from_host(content), text_from_host(group),
                                      text_from_host(member));
      });
}

const char* QUNGUAN_EXPORT_CALL export_keyword_monitor(const char* content, const char* /*unused2*/,
                                                       const char* group, const char* member,
                                                       const char* /*unused5*/) {
  return qunguan::run_store_operation(
      ExportId::kKeywordMonitor, [&](ModuleState& state, FileStore& store) {
        qunguan::FileRecord record(store, state.record_folder);
        const qunguan::MessageMoment moment{&state.message_windows, qunguan::policy_clock_ms()};
        return qunguan::keyword_monitor(store, state.host, state.keyword_matchers, record, moment,
                                        text_from_host(content), text_from_host(group),
                                        text_from_host(member));
      });
}

const char* QUNGUAN_EXPORT_CALL export_whitelist_admin(const char* content, const char* /*unused2*/,
                                                       const char* group, const char* member,
                                                       const char* /*unused5*/) {
  return qunguan::run_store_operation(
      ExportId::kWhitelistAdmin, [&](ModuleState& state, FileStore& store) {
        qunguan::FileRecord record(store, state.record_folder);
        return qunguan::whitelist_admin(store, record, text_from_host(content),
                                        text_from_host(group), text_from_host(member));
      });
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
