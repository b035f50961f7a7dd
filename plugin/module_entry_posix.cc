// Load and unload of the shared object: the same start and end as the Windows DLL entry.
#include "plugin/module.h"
#include "plugin/module_paths.h"

namespace {

__attribute__((constructor)) void on_load() {
  qunguan::module_start(qunguan::find_host_program_dir(), qunguan::find_module_dir());
}

__attribute__((destructor)) void on_unload() { qunguan::module_end(); }

}  // namespace
