#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "tool/messages.h"
#include "tool/module_clock.h"

namespace hostsim {
namespace {

std::atomic<bool> steered{false};
std::atomic<std::int64_t> steered_ms{0};
std::atomic<bool> wall_steered{false};
std::atomic<std::int64_t> steered_seconds{0};

// What the module's calls of time() reach.
time_t module_time(time_t* into) {
  if (!wall_steered.load()) return ::time(into);
  const auto now = static_cast<time_t>(steered_seconds.load());
  if (into != nullptr) *into = now;
  return now;
}

// What the module's calls of clock_gettime reach.
int module_clock_gettime(clockid_t clock, timespec* time) {
  if (clock == CLOCK_MONOTONIC && steered.load()) {
    const std::int64_t ms = steered_ms.load();
    time->tv_sec = static_cast<time_t>(ms / 1000);
    time->tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    return 0;
  }
  return ::clock_gettime(clock, time);
}

// What the module's calls of std::chrono::steady_clock::now reach when it takes the standard
// library from a shared object (as a build with sanitizers does) rather than having it within:
// that library's own call of clock_gettime is not the module's to steer.
std::chrono::steady_clock::time_point module_steady_now() noexcept {
  if (!steered.load()) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steered_ms.load()));
}

#if defined(__x86_64__)
constexpr unsigned kJumpSlot = R_X86_64_JUMP_SLOT;
constexpr unsigned kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__i386__)
constexpr unsigned kJumpSlot = R_386_JMP_SLOT;
constexpr unsigned kGlobalData = R_386_GLOB_DAT;
#elif defined(__aarch64__)
constexpr unsigned kJumpSlot = R_AARCH64_JUMP_SLOT;
constexpr unsigned kGlobalData = R_AARCH64_GLOB_DAT;
#else
#error "the relocation types of this processor are not listed"
#endif

// The parts of a relocation's r_info, for the object size of this process.
#if __ELF_NATIVE_CLASS == 64
constexpr unsigned relocation_type(ElfW(Xword) info) { return ELF64_R_TYPE(info); }
constexpr std::size_t relocation_symbol(ElfW(Xword) info) { return ELF64_R_SYM(info); }
#else
constexpr unsigned relocation_type(ElfW(Word) info) { return ELF32_R_TYPE(info); }
constexpr std::size_t relocation_symbol(ElfW(Word) info) { return ELF32_R_SYM(info); }
#endif

// The module's dynamic section, as the loader left it.
struct DynamicTables {
  ElfW(Addr) base = 0;
  const ElfW(Sym) * symbols = nullptr;
  const char* names = nullptr;
  const char* plt_relocations = nullptr;
  std::size_t plt_bytes = 0;
  bool plt_with_addends = true;
  const char* relocations = nullptr;  // with addends
  std::size_t relocation_bytes = 0;
  const char* plain_relocations = nullptr;  // without
  std::size_t plain_relocation_bytes = 0;
};

// glibc rewrites the addresses of a writable dynamic section to absolute ones when it loads the
// object; a loader that does not leaves them relative to the base.
template <class T>
const T* address(ElfW(Addr) base, ElfW(Addr) value) {
  return reinterpret_cast<const T*>(value < base ? base + value : value);
}

DynamicTables read_dynamic(const link_map& map) {
  DynamicTables tables;
  tables.base = map.l_addr;
  for (const ElfW(Dyn)* entry = map.l_ld; entry->d_tag != DT_NULL; ++entry) {
    const ElfW(Addr) value = entry->d_un.d_ptr;
    switch (entry->d_tag) {
      case DT_SYMTAB:
        tables.symbols = address<ElfW(Sym)>(map.l_addr, value);
        break;
      case DT_STRTAB:
        tables.names = address<char>(map.l_addr, value);
        break;
      case DT_JMPREL:
        tables.plt_relocations = address<char>(map.l_addr, value);
        break;
      case DT_PLTRELSZ:
        tables.plt_bytes = entry->d_un.d_val;
        break;
      case DT_PLTREL:
        tables.plt_with_addends = entry->d_un.d_val == DT_RELA;
        break;
      case DT_RELA:
        tables.relocations = address<char>(map.l_addr, value);
        break;
      case DT_RELASZ:
        tables.relocation_bytes = entry->d_un.d_val;
        break;
      case DT_REL:
        tables.plain_relocations = address<char>(map.l_addr, value);
        break;
      case DT_RELSZ:
        tables.plain_relocation_bytes = entry->d_un.d_val;
        break;
      default:
        break;
    }
  }
  return tables;
}

// Points the slot of every relocation of `name` in the `bytes` bytes of relocations at `first`
// at `replacement`; how many it pointed.
template <class Relocation>
int point_slots(const DynamicTables& tables, const char* first, std::size_t bytes, const char* name,
                void* replacement) {
  const auto* relocations = reinterpret_cast<const Relocation*>(first);
  const long page = ::sysconf(_SC_PAGESIZE);
  int pointed = 0;
  for (std::size_t i = 0; first != nullptr && i < bytes / sizeof(Relocation); ++i) {
    const unsigned type = relocation_type(relocations[i].r_info);
    const std::size_t symbol = relocation_symbol(relocations[i].r_info);
    if ((type != kJumpSlot && type != kGlobalData) || symbol == 0) continue;
    if (std::strcmp(tables.names + tables.symbols[symbol].st_name, name) != 0) continue;
    void** slot = reinterpret_cast<void**>(tables.base + relocations[i].r_offset);
    // The slot may lie in the part the loader made read-only after relocating (RELRO). It
    // stays writable: the page holds only addresses of this module's imports, in this
    // process that exists to host it.
    const auto start =
        reinterpret_cast<std::uintptr_t>(slot) & ~static_cast<std::uintptr_t>(page - 1);
    if (::mprotect(reinterpret_cast<void*>(start), static_cast<std::size_t>(page),
                   PROT_READ | PROT_WRITE) != 0) {
      continue;
    }
    *slot = replacement;
    ++pointed;
  }
  return pointed;
}

}  // namespace

std::optional<std::string> steer_module_clock(void* module_handle) {
  link_map* map = nullptr;
  if (::dlinfo(module_handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    return say(Msg::kClockNoLinkMap);
  }
  const DynamicTables tables = read_dynamic(*map);
  if (tables.symbols == nullptr || tables.names == nullptr) {
    return say(Msg::kClockNoSymbols);
  }
  // The module's steady clock reaches the system through one of these, or both: clock_gettime
  // when the standard library is linked into it, steady_clock::now when it is a shared object.
  // Its record's clock is time().
  struct Import {
    const char* name;
    void* replacement;
    bool steady;  // one of the steady clock's: without any of these the replay is not steered
  };
  const Import imports[] = {
      {"clock_gettime", reinterpret_cast<void*>(&module_clock_gettime), true},
      {"_ZNSt6chrono3_V212steady_clock3nowEv", reinterpret_cast<void*>(&module_steady_now), true},
      {"time", reinterpret_cast<void*>(&module_time), false},
  };
  int pointed = 0;
  for (const Import& import : imports) {
    int slots = 0;
    if (tables.plt_with_addends) {
      slots += point_slots<ElfW(Rela)>(tables, tables.plt_relocations, tables.plt_bytes,
                                       import.name, import.replacement);
    } else {
      slots += point_slots<ElfW(Rel)>(tables, tables.plt_relocations, tables.plt_bytes, import.name,
                                      import.replacement);
    }
    slots += point_slots<ElfW(Rela)>(tables, tables.relocations, tables.relocation_bytes,
                                     import.name, import.replacement);
    slots += point_slots<ElfW(Rel)>(tables, tables.plain_relocations, tables.plain_relocation_bytes,
                                    import.name, import.replacement);
    if (import.steady) pointed += slots;
  }
  if (pointed == 0) return say(Msg::kClockNoImport, {"clock_gettime"});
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
