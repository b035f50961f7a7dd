/*
 * Binds the host library on POSIX through dlopen, dlsym and dlclose, and calls its kick function
 * through a plain pointer with the group and member texts.
 */
#include <dlfcn.h>

#include "cqapi/dynamic_library.h"

namespace qunguan {

const char* const kHostLibraryName = "libcqapi.so";

// RTLD_NOW makes the load itself fail when a symbol cannot be resolved.
LibraryHandle library_load(const GbkText& path) { return ::dlopen(path.c_str(), RTLD_NOW); }

KickFunction library_symbol(LibraryHandle library, const char* name) {
  return ::dlsym(library, name);
}

void library_release(LibraryHandle library) { ::dlclose(library); }

int call_kick_function(KickFunction function, const char* group, const char* member) {
  using Kick = int (*)(const char*, const char*);
  return reinterpret_cast<Kick>(function)(group, member);
}

}  // namespace qunguan
