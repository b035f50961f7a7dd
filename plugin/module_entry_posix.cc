// Load and unload of the shared object: the same start and end as the Windows DLL entry.
//
// on_unload runs at dlclose, and at exit for a module that was never closed (glibc runs the
// loaded objects' destructors after the atexit handlers and the C++ static destructors). Either
// way it is the only thing that ends the module's state: no static destructor touches it, so it
// is released exactly once. When exit() is called on one host thread while another is inside an
// export, that call keeps the state alive until it returns.
#include "plugin/module.h"
#include "utility/module_paths.h"

namespace {

__attribute__((constructor)) void on_load() {
  qunguan::module_start(qunguan::find_host_program_dir(), qunguan::find_module_dir());
}

__attribute__((destructor)) void on_unload() { qunguan::module_end(); }

}  // namespace
