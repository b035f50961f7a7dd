// The host framework's API as the module uses it: removing a member from a group.
#ifndef QUNGUAN_CQAPI_HOST_API_H_
#define QUNGUAN_CQAPI_HOST_API_H_

#include <mutex>

#include "cqapi/dynamic_library.h"
#include "text/gbk_text.h"

namespace qunguan {

// Removes members from groups. The keyword monitor takes one of these so that tests can record
// the removals instead of calling a host.
class HostApi {
 public:
  virtual ~HostApi() = default;
  // Asks the host to remove `member` from `group`. No decision depends on the host's answer.
  virtual void kick_group(const GbkText& group, const GbkText& member) = 0;
};

// The host's own api_kick_group from its API library, bound at the first kick_group call and kept
// until release() or the end of the object. The library is looked for as
//   <host program dir><separator><library name>, then <module dir><library name>,
//   then the library name alone (the system's standard search);
// the first that loads wins. A library or function that cannot be bound, or a call after which
// the stack pointer moved, ends the process through fatal_error.
//
// api_kick_group answers with an int, read as a success flag: non-zero means the host took the
// removal on, 0 that it did not (the group or member unknown to it, no right to remove). Nothing
// is decided on the answer, but a 0 is reported on the diagnostic channel
// (Problem::kHostCallFailed) with the group and the member, so that an operator can see why an
// offender stayed in the group.
//
// kick_group may be called from several threads at once, and binds the library once; the call
// of api_kick_group itself is made outside every lock, so the host may call the module back from
// inside it. release() and the end of the object REQUIRE that no kick_group is under way.
class HostBinding final : public HostApi {
 public:
  // `host_program_dir` without a trailing separator, `module_dir` with one.
  HostBinding(GbkText host_program_dir, GbkText module_dir);
  ~HostBinding() override;
  HostBinding(const HostBinding&) = delete;
  HostBinding& operator=(const HostBinding&) = delete;

  void kick_group(const GbkText& group, const GbkText& member) override;

  // Releases the library if it was loaded; the next kick_group binds again.
  void release();

 private:
  void bind();

  const GbkText host_program_dir_;
  const GbkText module_dir_;
  std::mutex binding_;  // guards library_ and function_ in kick_group
  LibraryHandle library_ = nullptr;
  KickFunction function_ = nullptr;
};

}  // namespace qunguan

#endif  // QUNGUAN_CQAPI_HOST_API_H_
