// The host framework's API as the module uses it: removing a member from a group.
#ifndef QUNGUAN_HOST_HOST_API_H_
#define QUNGUAN_HOST_HOST_API_H_

#include "text/gbk_text.h"

namespace qunguan {

// Removes members from groups. The keyword monitor takes one of these so that tests can record
// the removals instead of calling a host.
class HostApi {
 public:
  virtual ~HostApi() = default;
  // Asks the host to remove `member` from `group`. The host's answer is not looked at.
  virtual void kick_group(const GbkText& group, const GbkText& member) = 0;
};

// The host's own api_kick_group from its API library, bound at the first kick_group call and kept
// until release_host_function. A library or function that cannot be bound, or a call after which
// the stack pointer moved, ends the process through fatal_error.
// REQUIRES: module_lock() held around kick_group (binding is not otherwise guarded).
HostApi& host_api();

// Releases the host API library if it was loaded (at unload).
void release_host_function();

}  // namespace qunguan

#endif  // QUNGUAN_HOST_HOST_API_H_
