// Our stand-in for the host's API library cqapi.dll: api_kick_group appends "group member" as a
// line to the file named by the environment variable CQAPI_LOG (default: cqapi_calls.txt in the
// current directory), so tests can see every removal the module asked for, and answers 1 (the
// removal was taken on; 0 would say it was refused).
// Built with QUNGUAN_STANDIN_CALL_BACK, it then calls back into qunguan.dll on the same thread,
// as a host may while it handles the removal: the keyword export adds "回调" to the group as
// administrator 10001, and the reply is appended to the log as a line of its own.
#include <windows.h>

#include <cstdio>

#include "base/export_abi.h"

namespace {

void record(const char* group, const char* member) {
  char path[MAX_PATH] = "cqapi_calls.txt";
  const DWORD length = ::GetEnvironmentVariableA("CQAPI_LOG", path, sizeof path);
  if (length >= sizeof path) return;
  if (length == 0) std::snprintf(path, sizeof path, "cqapi_calls.txt");
  if (std::FILE* file = std::fopen(path, "ab")) {
    if (member == nullptr) {
      std::fprintf(file, "%s\n", group);
    } else {
      std::fprintf(file, "%s %s\n", group, member);
    }
    std::fclose(file);
  }
}

}  // namespace

#if defined(QUNGUAN_STANDIN_CDECL)
// A broken stand-in: declared with the C convention, it leaves its 8 bytes of arguments on the
// stack, which the module must notice.
extern "C" int __cdecl api_kick_group(const char* group, const char* member) {
  record(group, member);
  return 0;
}
#elif defined(QUNGUAN_STANDIN_CALL_BACK)
extern "C" int __stdcall api_kick_group(const char* group, const char* member) {
  record(group, member);
  using Command =
      const char*(__stdcall*)(const char*, const char*, const char*, const char*, const char*);
  const HMODULE module = ::GetModuleHandleA("qunguan.dll");
  const auto keyword_admin = reinterpret_cast<Command>(reinterpret_cast<void*>(
      module == nullptr ? nullptr : ::GetProcAddress(module, QUNGUAN_NAME_KEYWORD_ADMIN)));
  const char* reply = keyword_admin == nullptr ? "<no keyword export>"
                                               : keyword_admin("+回调", "", group, "10001", "");
  record(reply == nullptr ? "" : reply, nullptr);
  return 1;
}
#else
extern "C" int __stdcall api_kick_group(const char* group, const char* member) {
  record(group, member);
  return 1;
}
#endif
