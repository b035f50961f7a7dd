#include <time.h>
#include <windows.h>

#include <atomic>
#include <cstring>

#include "tool/messages.h"
#include "tool/module_clock.h"

namespace hostsim {
namespace {

std::atomic<bool> steered{false};
std::atomic<std::int64_t> steered_ms{0};
std::atomic<bool> wall_steered{false};
std::atomic<std::int64_t> steered_seconds{0};

// What the module's calls of the C runtime's time() reach: mingw-w64's time() is an inline call
// of _time64 (or of _time32 where time_t is 32 bits).
__time64_t __cdecl module_time64(__time64_t* into) {
  const __time64_t now = wall_steered.load() ? steered_seconds.load() : ::_time64(nullptr);
  if (into != nullptr) *into = now;
  return now;
}

__time32_t __cdecl module_time32(__time32_t* into) {
  const auto now = static_cast<__time32_t>(module_time64(nullptr));
  if (into != nullptr) *into = now;
  return now;
}

// The libraries a module's C runtime may come from.
constexpr const char* kRuntimeLibraries[] = {"msvcrt.dll", "ucrtbase.dll",
                                             "api-ms-win-crt-time-l1-1-0.dll"};

// What the module's calls of the performance counter reach. Steered, the counter counts
// milliseconds: the frequency says 1000 ticks a second, and the two are asked one after the
// other by the module's clock, between two messages never.
BOOL WINAPI module_performance_counter(LARGE_INTEGER* count) {
  if (!steered.load()) return ::QueryPerformanceCounter(count);
  count->QuadPart = steered_ms.load();
  return TRUE;
}

BOOL WINAPI module_performance_frequency(LARGE_INTEGER* frequency) {
  if (!steered.load()) return ::QueryPerformanceFrequency(frequency);
  frequency->QuadPart = 1000;
  return TRUE;
}

// Points the module's import of `function` from `library` at `replacement`. False when the
// module does not import it by name.
bool point_import(HMODULE module, const char* library, const char* function, void* replacement) {
  auto* const base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return false;
  for (auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       import->Name != 0; ++import) {
    if (::lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), library) != 0) continue;
    // The names stay in the lookup table; the loader wrote the addresses over the other.
    if (import->OriginalFirstThunk == 0) continue;
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
      DWORD was = 0;
      if (!::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) {
        return false;
      }
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> steer_module_clock(void* module_handle) {
  const HMODULE module = static_cast<HMODULE>(module_handle);
  // Both or neither: a steered counter read at the system's frequency would be nonsense.
  if (!point_import(module, "kernel32.dll", "QueryPerformanceFrequency",
                    reinterpret_cast<void*>(&module_performance_frequency))) {
    return say(Msg::kClockNoImport, {"QueryPerformanceFrequency"});
  }
  if (!point_import(module, "kernel32.dll", "QueryPerformanceCounter",
                    reinterpret_cast<void*>(&module_performance_counter))) {
    point_import(module, "kernel32.dll", "QueryPerformanceFrequency",
                 reinterpret_cast<void*>(&::QueryPerformanceFrequency));
    return say(Msg::kClockNoImport, {"QueryPerformanceCounter"});
  }
  // The record's clock; a module that imports neither keeps the system's for its record only.
  for (const char* library : kRuntimeLibraries) {
    point_import(module, library, "_time64", reinterpret_cast<void*>(&module_time64));
    point_import(module, library, "_time32", reinterpret_cast<void*>(&module_time32));
  }
  return std::nullopt;
}

void set_module_clock(std::optional<std::int64_t> ms) {
  if (ms) steered_ms.store(*ms);
  steered.store(ms.has_value());
}

void set_module_wall_clock(std::optional<std::int64_t> unix_seconds) {
  if (unix_seconds) steered_seconds.store(*unix_seconds);
  wall_steered.store(unix_seconds.has_value());
}

}  // namespace hostsim
