// The module's locks around the store, as the moderation operations take them: first the
// module's own lock (the host's other threads), then the store's lock shared with other host
// processes; and a new FileStore for each fresh_store().
#ifndef QUNGUAN_PLUGIN_MODULE_LOCKS_H_
#define QUNGUAN_PLUGIN_MODULE_LOCKS_H_

#include <optional>

#include "plugin/module.h"
#include "policy/monitor_locks.h"
#include "store/file_store.h"

namespace qunguan {

// One export call's use of the locks; lives on that call's stack and is used by its thread
// alone. The keyword monitor takes and lets go of the locks itself; the other moderation
// operations hold them for their whole run (std::lock_guard).
class ModuleLocks final : public MonitorLocks {
 public:
  // `state` must outlive this object.
  explicit ModuleLocks(ModuleState& state) : state_(state) {}
  ModuleLocks(const ModuleLocks&) = delete;
  ModuleLocks& operator=(const ModuleLocks&) = delete;

  void lock() override;
  void unlock() override;
  ModerationStore& fresh_store() override;
  RemovalsUnderway& removals() override { return state_.removals; }
  UnsavedCounts& unsaved() override { return state_.unsaved; }
  KnownAdmins& known_admins() override { return state_.known_admins; }

 private:
  ModuleState& state_;
  std::optional<FileStore> store_;
};

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_MODULE_LOCKS_H_
