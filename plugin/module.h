// What the module keeps between export calls, and its one lifetime. module_start creates the
// ModuleState, module_end ends it, and nothing else does: no C++ static destructor runs on it,
// so the order in which a process's exit runs static destructors and the module's unload
// routine does not matter.
#ifndef QUNGUAN_PLUGIN_MODULE_H_
#define QUNGUAN_PLUGIN_MODULE_H_

#include <array>
#include <mutex>

#include "cqapi/host_api.h"
#include "filter/keyword_matcher.h"
#include "plugin/result_slot.h"
#include "policy/known_admins.h"
#include "policy/message_windows.h"
#include "policy/removals_underway.h"
#include "policy/unsaved_counts.h"
#include "store/profile_store.h"
#include "store/store_lock.h"
#include "text/gbk_text.h"
#include "utility/http_fetch.h"

namespace qunguan {

// The exports, in the order of their ordinals (1 to 8).
enum class ExportId {
  kInfo,
  kKeywordAdmin,
  kKeywordMonitor,
  kWhitelistAdmin,
  kLookupNickname,
  kTextBetween,
  kStripBlanks,
  kCurrentDate,
  kCount
};

using ResultSlots = std::array<ResultSlot, static_cast<std::size_t>(ExportId::kCount)>;

// Everything of one load. The lower layers get what they need from here as arguments: the
// store's path for each FileStore, the directories for the host API binding, the endpoint and
// the client for the nickname lookup. Members end in the reverse order of their declaration:
// the result slots first, then the host API library, then the HTTP client.
struct ModuleState {
  // `host_program_dir` without a trailing separator, `module_dir` with one.
  ModuleState(GbkText host_program_dir, GbkText module_dir, GbkText nickname_endpoint);
  ModuleState(const ModuleState&) = delete;
  ModuleState& operator=(const ModuleState&) = delete;

  const GbkText host_program_dir;    // the store's directory
  const GbkText module_dir;          // a search place for the host API library
  const GbkText store_path;          // host_program_dir, a separator and 群管.ini
  const GbkText record_folder;       // host_program_dir, a separator and 群管日志
  const GbkText nickname_endpoint;   // the host, or "host:port", that lookups ask
  HttpClient http_client;            // shared by the nickname lookups; thread-safe
  HostBinding host;                  // thread-safe; called with no lock held
  ProfileFiles profile_files;        // thread-safe
  KeywordMatchers keyword_matchers;  // thread-safe
  MessageWindows message_windows;    // flood and repeat windows; thread-safe
  RemovalsUnderway removals;         // thread-safe
  UnsavedCounts unsaved;             // warning counts not saved yet; thread-safe
  KnownAdmins known_admins;          // administrators seen in the store; thread-safe
  ResultSlots slots;                 // replaced only under slots_lock (keep_result)
  NestedStoreLock store_lock;        // 群管.ini's lock shared with other processes; lock held

  // Serialises the moderation operations' read-change-write sequences among the host's threads
  // (ModuleLocks takes it, then store_lock). Exports that touch no store never take it, and no
  // call of the host is made while it is held, so a host whose api_kick_group calls an export,
  // on its own thread or on another one that it waits for, never meets it held by the removal.
  std::mutex lock;

  // Held only while a result slot is replaced, never around an operation: the one guard of the
  // slots (a ResultSlot has none of its own). It orders every replacement after the ones before
  // it, so that a text a host read before it called any export again is never overwritten
  // under its eyes by another thread's call.
  std::mutex slots_lock;

  // Replaces the slot's text under slots_lock and returns the new text.
  const char* keep_result(ExportId id, GbkText text) {
    const std::lock_guard<std::mutex> hold(slots_lock);
    return slots[static_cast<std::size_t>(id)].replace(std::move(text));
  }

  // The slot of `id`, to read. REQUIRES: no call of the export under way.
  const ResultSlot& slot(ExportId id) const { return slots[static_cast<std::size_t>(id)]; }
};

// Begins a load: creates the state with the host program's directory, the module's own
// directory and the nickname service's endpoint (nickname_endpoint_from_environment). Runs
// once at load, before any export is called. A load that is still current is ended first.
// REQUIRES: no export call of an earlier load is still running.
void module_start(GbkText host_program_dir, GbkText module_dir);

// Ends the load: the state (result slots, host API library, HTTP client, ...) is destroyed now,
// or, when export calls are still inside the module (a host thread called exit() while another
// was in an export), as the last of them returns. Runs once at unload; does nothing when no
// load is current.
void module_end();

// One export call's hold on the state of the current load. While it lives, the state is not
// destroyed, even if module_end runs meanwhile. Holds nothing before module_start or after
// module_end: the export then answers with the empty text.
class ModuleCall {
 public:
  ModuleCall();
  ~ModuleCall();
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

  // The state, or null when no load is current.
  ModuleState* state() const { return state_; }

 private:
  ModuleState* state_;
};

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_MODULE_H_
