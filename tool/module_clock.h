// The monotonic clock of the hosted module, which its flood and repeat windows read, set by the
// host so that a replayed message reaches the module at the moment the chat log gives it.
//
// The module reads its clocks itself (policy/moderation_policy.h); nothing in its interface lets
// a host give it a time, and nothing should: a real host has no say over it. So the tool, which
// is the host process, answers the module's own calls to the system's monotonic clock in its
// place: the loaded module's import of that function is pointed at the tool's answer, in the
// module's import table on Windows (QueryPerformanceCounter and QueryPerformanceFrequency of
// kernel32.dll, which the module's std::chrono::steady_clock calls) and in its global offset
// table on Linux (clock_gettime, answered for CLOCK_MONOTONIC only, and
// std::chrono::steady_clock::now where the module takes the standard library from a shared
// object). Only that module is steered; the tool's own clock and every other library's stay the
// system's.
//
// Of the module's wall clock only the C library's time() is steered (time on Linux, _time64 or
// _time32 of the C runtime on Windows): the moderation record takes the moment of each line from
// it, so that a replayed offence is recorded at the moment the log gives it. The finer wall
// clock (clock_gettime with CLOCK_REALTIME, GetSystemTimeAsFileTime) is left alone: the store
// compares file times against it, and the offence times written into 群管.ini come from it.
//
// module_clock_posix.cc and module_clock_win32.cc: one module per process.
#ifndef QUNGUAN_TOOL_MODULE_CLOCK_H_
#define QUNGUAN_TOOL_MODULE_CLOCK_H_

#include <cstdint>
#include <optional>
#include <string>

namespace hostsim {

// Points the imports of the module loaded as `module_handle` (a dlopen handle or an HMODULE) at
// the tool's clock. Nothing on success; else why not (UTF-8), and the module keeps the
// system's clock.
std::optional<std::string> steer_module_clock(void* module_handle);

// From now on, the steered module's monotonic clock reads `ms` milliseconds and stands still;
// nothing: the system's clock again.
void set_module_clock(std::optional<std::int64_t> ms);

// From now on, the steered module's time() reads `unix_seconds` and stands still; nothing: the
// system's clock again.
void set_module_wall_clock(std::optional<std::int64_t> unix_seconds);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_MODULE_CLOCK_H_
