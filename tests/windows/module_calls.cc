/*
 * Helpers the Windows test hosts share for calling the module's exports and checking the files
 * they touch. find_message_exports looks up the three message exports by name, and send_message
 * packs a message into the five-argument form and calls it through call_stdcall. call_stdcall
 * reports the returned text and whether the callee left the stack as it found it. file_bytes and
 * remove_record_folder read and clean up the files around those calls.
 */
#include "tests/windows/module_calls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/export_abi.h"

namespace testhost {

MessageExports find_message_exports(const Module& module) {
  return MessageExports{module.find(QUNGUAN_NAME_KEYWORD_MONITOR),
                        module.find(QUNGUAN_NAME_KEYWORD_ADMIN),
                        module.find(QUNGUAN_NAME_WHITELIST_ADMIN)};
}

std::string send_message(Checks& checks, FARPROC command, const std::string& content,
                         const std::string& group, const std::string& member) {
  // The order is content, an empty text, group, member and an empty text; five 4-byte pointers
  // make the 20 bytes a 32-bit stdcall callee must pop.
  const char* args[] = {content.c_str(), "", group.c_str(), member.c_str(), ""};
  const CallResult result = call_stdcall(command, args, 5);
  checks.expect(result.balanced, "the export removes its 20 bytes of arguments");
  // A null reply becomes the empty text, so callers compare plain strings.
  return result.text == nullptr ? "" : result.text;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened inserts nothing, so it reads as the empty text.
  return bytes.str();
}

void remove_record_folder(const std::string& home) {
  const std::string folder = home + "群管日志";
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    // The "." and ".." entries fail to delete, and RemoveDirectoryA below succeeds only if nothing
    // is left in the folder.
    do {
      ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(folder.c_str());
}

#if defined(__i386__)
// Pushes args[count-1] first and args[0] last, so args[0] lies lowest, as stdcall expects. After
// the call esp is compared with its earlier value and then restored. With count 5, a stdcall
// callee pops 20 bytes and the readings match; a cdecl callee leaves them, so after is 20 lower.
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
  // After the call eax holds the callee's return value, the reply pointer.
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
