// Our stand-in for the host's API library cqapi.dll: api_kick_group appends "group member" as a
// line to the file named by the environment variable CQAPI_LOG (default: cqapi_calls.txt in the
// current directory), so tests can see every removal the module asked for, and answers 1 (the
// removal was taken on; 0 would say it was refused).
// Built with QUNGUAN_STANDIN_CALL_BACK, it then calls back into qunguan.dll on the same thread,
// as a host may while it handles the removal: the keyword export adds "回调" to the group as
// administrator 10001, and the reply is appended to the log as a line of its own.
// Built with QUNGUAN_STANDIN_WAITING, its api_kick_group takes its time: with CQAPI_HAND_OFF set
// it hands calls of the module's exports to a thread of its own and waits for it (each reply
// appended to the log), and with CQAPI_REMOVAL_SECONDS set it writes "removing" to standard
// output, waits that many seconds, or until the file named by CQAPI_REMOVAL_RELEASE (if set)
// exists, and writes "removed".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
#elif defined(QUNGUAN_STANDIN_WAITING)
namespace {

using Command = const char*(__stdcall*)(const char*, const char*, const char*, const char*,
                                        const char*);
using NoArguments = const char*(__stdcall*)();

template <class Function>
Function find_export(const char* name) {
  const HMODULE module = ::GetModuleHandleA("qunguan.dll");
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(module == nullptr ? nullptr : ::GetProcAddress(module, name)));
}

void say(const char* line) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(std::strlen(line)),
              &written, nullptr);
}

// What the host's other thread does while api_kick_group waits for it: 时间格式化, the keyword
// "交接" added as administrator 10001, and "交接" sent by member 30002, each reply logged.
DWORD WINAPI other_thread(void* group) {
  const auto date = find_export<NoArguments>(QUNGUAN_NAME_CURRENT_DATE);
  const auto keyword_admin = find_export<Command>(QUNGUAN_NAME_KEYWORD_ADMIN);
  const auto monitor = find_export<Command>(QUNGUAN_NAME_KEYWORD_MONITOR);
  if (date == nullptr || keyword_admin == nullptr || monitor == nullptr) {
    record("<missing export>", nullptr);
    return 0;
  }
  const char* today = date();
  record(today == nullptr || *today == '\0' ? "no date" : "date", nullptr);
  const char* added = keyword_admin("+交接", "", static_cast<const char*>(group), "10001", "");
  record(added == nullptr ? "" : added, nullptr);
  const char* warned = monitor("交接", "", static_cast<const char*>(group), "30002", "");
  record(warned == nullptr ? "" : warned, nullptr);
  return 0;
}

}  // namespace

extern "C" int __stdcall api_kick_group(const char* group, const char* member) {
  record(group, member);
  char setting[16] = "";
  if (::GetEnvironmentVariableA("CQAPI_HAND_OFF", setting, sizeof setting) > 0) {
    const HANDLE thread =
        ::CreateThread(nullptr, 0, other_thread, const_cast<char*>(group), 0, nullptr);
    if (thread != nullptr) {
      ::WaitForSingleObject(thread, INFINITE);
      ::CloseHandle(thread);
    }
  }
  if (::GetEnvironmentVariableA("CQAPI_REMOVAL_SECONDS", setting, sizeof setting) > 0) {
    say("removing\n");
    char release[MAX_PATH] = "";
    const DWORD named = ::GetEnvironmentVariableA("CQAPI_REMOVAL_RELEASE", release, sizeof release);
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(std::atoi(setting)) * 1000;
    while (::GetTickCount64() < end && (named == 0 || named >= sizeof release ||
                                        ::GetFileAttributesA(release) == INVALID_FILE_ATTRIBUTES)) {
      ::Sleep(20);
    }
    say("removed\n");
  }
  return 1;
}
#else
extern "C" int __stdcall api_kick_group(const char* group, const char* member) {
  record(group, member);
  return 1;
}
#endif
