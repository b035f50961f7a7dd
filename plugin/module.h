// What the module keeps between export calls: the two directories and the nickname service's
// endpoint recorded at load, the eight result slots and the module-wide lock. Set up by
// module_start, released by module_end.
#ifndef QUNGUAN_PLUGIN_MODULE_H_
#define QUNGUAN_PLUGIN_MODULE_H_

#include <array>
#include <mutex>

#include "plugin/result_slot.h"
#include "text/gbk_text.h"

namespace qunguan {

class ProfileFiles;
class KeywordMatchers;
class NestedStoreLock;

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

// Records the host program's directory (no trailing separator: the store's directory), the
// module's own directory (with its trailing separator: a search place for the host API library)
// and the nickname service's endpoint (nickname_endpoint_from_environment). Runs once at load,
// before any export is called.
void module_start(GbkText host_program_dir, GbkText module_dir);

// Releases the texts held by the result slots, the host API library and the HTTP client. Runs
// once at unload.
void module_end();

const GbkText& host_program_dir();
const GbkText& module_dir();
// The host, or "host:port", that lookup_nickname asks.
const GbkText& nickname_endpoint();

// The slot of one export. REQUIRES: module_lock() held while the slot is read or changed.
ResultSlot& result_slot(ExportId id);

// The profile services and the keyword matchers of this load. REQUIRES: module_lock() held.
ProfileFiles& profile_files();
KeywordMatchers& keyword_matchers();

// The lock of 群管.ini shared with other processes, held across each moderation operation.
// REQUIRES: module_lock() held.
NestedStoreLock& store_lock();

// Serialises the moderation operations' read-change-write sequences, the binding of the host
// API and every replacement of a result slot, for hosts that call from several threads.
// Recursive: a host whose api_kick_group calls an export on the same thread, while the keyword
// monitor holds this lock for the removal, is served instead of waiting for itself.
std::recursive_mutex& module_lock();

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_MODULE_H_
