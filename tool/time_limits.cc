/*
 * Answers whether a group has a flood or repeat limit by reading 群管.ini through the module's own
 * store, group settings and message-limit readers.
 */
#include "tool/time_limits.h"

#include "policy/policy_settings.h"
#include "store/file_store.h"
#include "store/group_settings.h"
#include "store/profile_store.h"

namespace hostsim {

bool group_has_time_limits(const std::string& store_path, const std::string& group) {
  qunguan::ProfileFiles files;
  const qunguan::FileStore store(files, qunguan::make_text(store_path));
  const qunguan::MessageLimits limits =
      qunguan::read_message_limits(qunguan::GroupSettings(store, group));
  return limits.flood.has_value() || limits.repeat.has_value();
}

}  // namespace hostsim
