// ResultSlot: the per-export holder of the last returned text.
#ifndef QUNGUAN_PLUGIN_RESULT_SLOT_H_
#define QUNGUAN_PLUGIN_RESULT_SLOT_H_

#include <mutex>
#include <optional>

#include "text/gbk_text.h"

namespace qunguan {

// Owns the text an export returned last, so the pointer handed to the host stays valid until
// the same export returns again or the module is unloaded. Each slot has a guard of its own:
// calls of different exports never wait for one another here, and two threads replacing one
// slot at once leave it whole. (The text the earlier of the two returned may then be gone
// before its host thread reads it: a host must not call one export from two threads at once.)
class ResultSlot {
 public:
  // Stores `text`, releasing the text held before, and returns the stored text's NUL-terminated
  // bytes. The previous text is released only here, after the new one exists, so the host may
  // pass an old result back in as an argument of the next call.
  const char* replace(GbkText text) {
    const std::lock_guard<std::mutex> hold(guard_);
    held_ = std::move(text);
    return held_->c_str();
  }

  // Releases the held text, if any (at unload).
  void release() {
    const std::lock_guard<std::mutex> hold(guard_);
    held_.reset();
  }

  bool holds_text() const {
    const std::lock_guard<std::mutex> hold(guard_);
    return held_.has_value();
  }

 private:
  mutable std::mutex guard_;
  std::optional<GbkText> held_;
};

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_RESULT_SLOT_H_
