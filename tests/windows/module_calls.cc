#include "tests/windows/module_calls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace testhost {

#if defined(__i386__)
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
#else
CallResult call_stdcall(FARPROC function, const char* const* args, int count) {
  // 64-bit Windows has one calling convention, in which the caller owns the stack: a plain call
  // through a function pointer with the arguments in order, and the stack is balanced by
  // construction.
  using Text = const char*;
  const void* const address = reinterpret_cast<const void*>(function);
  const char* text = nullptr;
  switch (count) {
    case 0:
      text = reinterpret_cast<Text (*)()>(address)();
      break;
    case 1:
      text = reinterpret_cast<Text (*)(Text)>(address)(args[0]);
      break;
    case 2:
      text = reinterpret_cast<Text (*)(Text, Text)>(address)(args[0], args[1]);
      break;
    case 3:
      text = reinterpret_cast<Text (*)(Text, Text, Text)>(address)(args[0], args[1], args[2]);
      break;
    case 4:
      text = reinterpret_cast<Text (*)(Text, Text, Text, Text)>(address)(args[0], args[1], args[2],
                                                                         args[3]);
      break;
    case 5:
      text = reinterpret_cast<Text (*)(Text, Text, Text, Text, Text)>(address)(
          args[0], args[1], args[2], args[3], args[4]);
      break;
    default:
      // No export takes more than five arguments: a call with more is the test's own mistake.
      std::fprintf(stderr, "call_stdcall: %d arguments\n", count);
      std::abort();
  }
  return CallResult{text, true};
}
#endif

}  // namespace testhost
