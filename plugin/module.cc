#include "plugin/module.h"

#include "host/host_api.h"
#include "moderation/keyword_matcher.h"
#include "moderation/profile_store.h"
#include "moderation/store_lock.h"
#include "utility/http_fetch.h"
#include "utility/nickname.h"

namespace qunguan {
namespace {

struct ModuleState {
  GbkText host_program_dir;
  GbkText module_dir;
  GbkText nickname_endpoint;
  ResultSlots slots;
  ProfileFiles profile_files;
  KeywordMatchers keyword_matchers;
  NestedStoreLock store_lock;
  std::recursive_mutex lock;
};

ModuleState& state() {
  static ModuleState module_state;
  return module_state;
}

}  // namespace

void module_start(GbkText host_program_dir, GbkText module_dir) {
  state().host_program_dir = std::move(host_program_dir);
  state().module_dir = std::move(module_dir);
  state().nickname_endpoint = nickname_endpoint_from_environment();
}

void module_end() {
  std::lock_guard<std::recursive_mutex> hold(state().lock);
  for (ResultSlot& slot : state().slots) slot.release();
  release_host_function();
  close_http_client();
}

const GbkText& host_program_dir() { return state().host_program_dir; }
const GbkText& module_dir() { return state().module_dir; }
const GbkText& nickname_endpoint() { return state().nickname_endpoint; }

ResultSlot& result_slot(ExportId id) { return state().slots[static_cast<std::size_t>(id)]; }

ProfileFiles& profile_files() { return state().profile_files; }
KeywordMatchers& keyword_matchers() { return state().keyword_matchers; }

NestedStoreLock& store_lock() { return state().store_lock; }

std::recursive_mutex& module_lock() { return state().lock; }

}  // namespace qunguan
