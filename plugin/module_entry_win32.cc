// The DLL entry: module_start at process attach, module_end at detach.
#include <windows.h>

#include "plugin/module.h"
#include "utility/module_paths.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      ::DisableThreadLibraryCalls(instance);
      qunguan::module_start(qunguan::find_host_program_dir(), qunguan::find_module_dir());
      break;
    case DLL_PROCESS_DETACH:
      // A non-null `reserved` means the whole process is ending (ExitProcess, including the
      // fatal-error path): its memory goes with it, and other DLLs (WinINet, the host API
      // library) may already be gone, so the state is left as it is. No static destructor
      // touches it either: only module_end ends it, and only at FreeLibrary.
      if (reserved == nullptr) qunguan::module_end();
      break;
    default:
      break;
  }
  return TRUE;  // the load always succeeds
}
