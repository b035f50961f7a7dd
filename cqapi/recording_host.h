// A HostApi for tests: it records each removal the module asks for instead of calling a host.
#ifndef QUNGUAN_CQAPI_RECORDING_HOST_H_
#define QUNGUAN_CQAPI_RECORDING_HOST_H_

#include <string>
#include <utility>
#include <vector>

#include "cqapi/host_api.h"

namespace qunguan {

class RecordingHost final : public HostApi {
 public:
  void kick_group(const GbkText& group, const GbkText& member) override {
    kicks.emplace_back(group, member);
  }
  // (group, member) of every removal asked for, in order.
  std::vector<std::pair<std::string, std::string>> kicks;
};

}  // namespace qunguan

#endif  // QUNGUAN_CQAPI_RECORDING_HOST_H_
