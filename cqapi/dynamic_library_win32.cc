#include <windows.h>

#include <cstdint>

#include "base/fatal_error.h"
#include "cqapi/dynamic_library.h"

namespace qunguan {

const char* const kHostLibraryName = "cqapi.dll";

LibraryHandle library_load(const GbkText& path) { return ::LoadLibraryA(path.c_str()); }

KickFunction library_symbol(LibraryHandle library, const char* name) {
  return reinterpret_cast<KickFunction>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void library_release(LibraryHandle library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

#if defined(__i386__)
int call_kick_function(KickFunction function, const char* group, const char* member) {
  // The call is made by hand so that the stack pointer can be compared before the arguments are
  // pushed and after the function returned: a function that is not stdcall, or that takes another
  // number of arguments, leaves it elsewhere. esi and edi are preserved by any stdcall or cdecl
  // callee, so they carry the two readings across the call; esp is put back from esi either way.
  // The function's answer comes back in eax, which `fn` is bound to.
  std::uintptr_t before;
  std::uintptr_t after;
  std::uintptr_t fn = reinterpret_cast<std::uintptr_t>(function);
  std::uintptr_t arg_group = reinterpret_cast<std::uintptr_t>(group);
  std::uintptr_t arg_member = reinterpret_cast<std::uintptr_t>(member);
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %%edx\n\t"
      "pushl %%ecx\n\t"
      "call *%%eax\n\t"
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%esp\n\t"
      : "=&S"(before), "=&D"(after), "+a"(fn), "+c"(arg_group), "+d"(arg_member)
      :
      : "memory", "cc");
  if (before != after) fatal_error("调用DLL命令后发现堆栈错误", kFatalStackUnbalanced);
  return static_cast<int>(fn);
}
#else
int call_kick_function(KickFunction function, const char* group, const char* member) {
  // 64-bit Windows has one calling convention, in which the caller owns the stack: a plain call
  // through a function pointer, with no stack to compare afterwards.
  using Kick = int (*)(const char*, const char*);
  return reinterpret_cast<Kick>(function)(group, member);
}
#endif

}  // namespace qunguan
