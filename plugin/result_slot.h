// ResultSlot: the per-export holder of the last returned text.
#ifndef QUNGUAN_PLUGIN_RESULT_SLOT_H_
#define QUNGUAN_PLUGIN_RESULT_SLOT_H_

#include <optional>

#include "text/gbk_text.h"

namespace qunguan {

// Owns the text an export returned last, so the pointer handed to the host stays valid until
// the same export returns again or the module is unloaded (the slot ends with the load's state).
// A slot has no lock of its own: its caller serialises the calls on it. The module replaces
// every slot under one lock, ModuleState::slots_lock (module.h), which orders each replacement
// after the ones before it. (The text the earlier of two calls of one export on two threads
// returned may then be gone before its host thread reads it: a host must not call one export
// from two threads at once.)
class ResultSlot {
 public:
  // Stores `text`, releasing the text held before, and returns the stored text's NUL-terminated
  // bytes. The previous text is released only here, after the new one exists, so the host may
  // pass an old result back in as an argument of the next call.
  // REQUIRES: no other call on this slot is under way.
  const char* replace(GbkText text) {
    held_ = std::move(text);
    return held_->c_str();
  }

  // True once a text was stored. REQUIRES: no replace() under way.
  bool holds_text() const { return held_.has_value(); }

 private:
  std::optional<GbkText> held_;
};

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_RESULT_SLOT_H_
