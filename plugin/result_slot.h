// ResultSlot: the per-export holder of the last returned text.
#ifndef QUNGUAN_PLUGIN_RESULT_SLOT_H_
#define QUNGUAN_PLUGIN_RESULT_SLOT_H_

#include <optional>

#include "text/gbk_text.h"

namespace qunguan {

// Owns the text an export returned last, so the pointer handed to the host stays valid until
// the same export returns again or the module is unloaded. Not thread-safe: the caller holds
// the module lock around replace() and release().
class ResultSlot {
 public:
  // Stores `text`, releasing the text held before, and returns the stored text's NUL-terminated
  // bytes. The previous text is released only here, after the new one exists, so the host may
  // pass an old result back in as an argument of the next call.
  const char* replace(GbkText text) {
    held_ = std::move(text);
    return held_->c_str();
  }

  // Releases the held text, if any (at unload).
  void release() { held_.reset(); }

  bool holds_text() const { return held_.has_value(); }

 private:
  std::optional<GbkText> held_;
};

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_RESULT_SLOT_H_
