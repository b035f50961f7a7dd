// The module's own global operator new and delete. Every allocation of the module, not only its
// texts' (std::vector, std::string, std::make_unique, std::function, the standard library's
// own), ends through fail_allocation when memory runs out, so no std::bad_alloc can cross an
// export. Linked into the module only: the shared object and the DLL link the C++ runtime into
// themselves and keep these definitions out of their export tables, so the host's own
// allocations never come here.
//
// The nothrow forms keep their contract (null on failure): the callers that use them, within
// the standard library, are ready for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/fatal_error.h"

namespace {

void* allocate_or_fail(std::size_t bytes) {
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  qunguan::fail_allocation(bytes);
}

// An over-aligned block: allocated with room to align it, the start of the malloc block kept
// just below the aligned address. The same code on every platform, freed with std::free.
void* allocate_aligned(std::size_t bytes, std::align_val_t alignment) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  const std::size_t extra = align + sizeof(void*);
  if (bytes > SIZE_MAX - extra) return nullptr;
  void* const block = std::malloc(bytes + extra);
  if (block == nullptr) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  void** const aligned = reinterpret_cast<void**>((start + align - 1) & ~(align - 1));
  aligned[-1] = block;
  return aligned;
}

void free_aligned(void* p) {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

void* allocate_aligned_or_fail(std::size_t bytes, std::align_val_t alignment) {
  if (void* p = allocate_aligned(bytes, alignment)) return p;
  qunguan::fail_allocation(bytes);
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate_or_fail(bytes); }
void* operator new[](std::size_t bytes) { return allocate_or_fail(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return allocate_aligned_or_fail(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return allocate_aligned_or_fail(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return allocate_aligned(bytes, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free_aligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free_aligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free_aligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { free_aligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  free_aligned(p);
}
