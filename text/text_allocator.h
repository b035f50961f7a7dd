// Allocation of every text the module makes. One place decides what running out of memory
// means: the module ends through fatal_error with the number of bytes that was asked for.
#ifndef QUNGUAN_TEXT_TEXT_ALLOCATOR_H_
#define QUNGUAN_TEXT_TEXT_ALLOCATOR_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/fatal_error.h"

namespace qunguan {

// A standard allocator on the C heap whose failure path is fail_allocation instead of an
// exception, so no std::bad_alloc can ever reach the host.
template <class T>
struct TextAllocator {
  using value_type = T;

  TextAllocator() noexcept = default;
  template <class U>
  TextAllocator(const TextAllocator<U>& /*other*/) noexcept {}  // NOLINT: allocator rebinding

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) fail_allocation(SIZE_MAX);
    void* p = std::malloc(n * sizeof(T));
    if (p == nullptr) fail_allocation(n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t /*n*/) noexcept { std::free(p); }

  friend bool operator==(const TextAllocator&, const TextAllocator&) noexcept { return true; }
  friend bool operator!=(const TextAllocator&, const TextAllocator&) noexcept { return false; }
};

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_TEXT_ALLOCATOR_H_
