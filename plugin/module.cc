#include "plugin/module.h"

#include <atomic>
#include <memory>
#include <type_traits>

#include "record/moderation_record.h"
#include "record/record_file.h"
#include "store/file_store.h"
#include "text/primitives.h"
#include "utility/module_paths.h"
#include "utility/nickname.h"

namespace qunguan {
namespace {

// The one owner of the state. The three are constant-initialised and trivially destructible:
// the C++ runtime neither constructs nor destroys anything here, at load or at exit.
//
// `holds` counts one hold for the load (from module_start to module_end) and one for each
// ModuleCall that took the state. The state is destroyed by whoever drops the count to zero;
// once it is zero no hold can be taken again until the next module_start.
std::atomic<ModuleState*> current_state{nullptr};
std::atomic<long> holds{0};
std::atomic<bool> load_held{false};

static_assert(std::is_trivially_destructible_v<std::atomic<ModuleState*>> &&
                  std::is_trivially_destructible_v<std::atomic<long>> &&
                  std::is_trivially_destructible_v<std::atomic<bool>>,
              "no static destructor may run on the module's state at exit");

// Takes a hold on the current state; null when there is none or its load has ended.
ModuleState* take_hold() {
  if (!load_held.load()) return nullptr;
  long count = holds.load();
  do {
    if (count == 0) return nullptr;
  } while (!holds.compare_exchange_weak(count, count + 1));
  return current_state.load();
}

void drop_hold() {
  if (holds.fetch_sub(1) == 1) {
    const std::unique_ptr<ModuleState> ending(current_state.exchange(nullptr));
  }
}

}  // namespace

ModuleState::ModuleState(GbkText host_program_dir, GbkText module_dir, GbkText nickname_endpoint)
    : host_program_dir(std::move(host_program_dir)),
      module_dir(std::move(module_dir)),
      store_path(
          txt_join({this->host_program_dir, std::string_view(&kPathSeparator, 1), kStoreFileName})),
      record_folder(txt_join(
          {this->host_program_dir, std::string_view(&kPathSeparator, 1), kRecordFolderName})),
      nickname_endpoint(std::move(nickname_endpoint)),
      host(this->host_program_dir, this->module_dir) {}

void module_start(GbkText host_program_dir, GbkText module_dir) {
  module_end();
  auto state = std::make_unique<ModuleState>(std::move(host_program_dir), std::move(module_dir),
                                             nickname_endpoint_from_environment());
  // Temporary files of saves that a crash interrupted (this host's or another's) are of no
  // use to anyone; those of a save still under way elsewhere are left alone.
  remove_stale_temporary_files(state->store_path);
  // Month files of the moderation record older than 日志保留月数 go at load.
  remove_expired_records(FileStore(state->profile_files, state->store_path), state->record_folder);
  current_state.store(state.release());
  holds.store(1);
  load_held.store(true);
}

void module_end() {
  if (load_held.exchange(false)) drop_hold();
}

ModuleCall::ModuleCall() : state_(take_hold()) {}

ModuleCall::~ModuleCall() {
  if (state_ != nullptr) drop_hold();
}

}  // namespace qunguan
