// Loading the host API library and calling its kick function: the platform seam.
#ifndef QUNGUAN_CQAPI_DYNAMIC_LIBRARY_H_
#define QUNGUAN_CQAPI_DYNAMIC_LIBRARY_H_

#include "text/gbk_text.h"

namespace qunguan {

// The file name of the host API library ("cqapi.dll" on Windows, "libcqapi.so" elsewhere).
extern const char* const kHostLibraryName;

using LibraryHandle = void*;
using KickFunction = void*;

// Loads the library at `path` (a bare name: the system's standard search); null on failure.
LibraryHandle library_load(const GbkText& path);
// The address of the function `name` in `library`; null when it has none.
KickFunction library_symbol(LibraryHandle library, const char* name);
void library_release(LibraryHandle library);

// Calls the kick function with the group and the member and returns its answer (non-zero: the
// host took the removal on). On Windows it is a stdcall function that removes its own 8 bytes of
// arguments; a call after which the stack pointer is not where it was ends the process through
// fatal_error (code 6).
int call_kick_function(KickFunction function, const char* group, const char* member);

}  // namespace qunguan

#endif  // QUNGUAN_CQAPI_DYNAMIC_LIBRARY_H_
