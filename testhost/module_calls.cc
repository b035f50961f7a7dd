#include "testhost/module_calls.h"

#include <cstdint>

namespace testhost {

CallResult call_stdcall(FARPROC function, const char* const* args, int count) {
  std::uintptr_t before;
  std::uintptr_t after;
  std::uintptr_t eax = reinterpret_cast<std::uintptr_t>(function);
  std::uintptr_t ecx = static_cast<std::uintptr_t>(count);
  std::uintptr_t edx = reinterpret_cast<std::uintptr_t>(args);
  // esi and edi survive any stdcall or cdecl callee, so they carry the two stack readings.
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n"
      "1:\n\t"
      "pushl -4(%%edx,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jnz 1b\n"
      "2:\n\t"
      "call *%%eax\n\t"
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%esp\n\t"
      : "=&S"(before), "=&D"(after), "+a"(eax), "+c"(ecx), "+d"(edx)
      :
      : "memory", "cc");
  return CallResult{reinterpret_cast<const char*>(eax), before == after};
}

}  // namespace testhost
