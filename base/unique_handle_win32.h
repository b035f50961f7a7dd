// UniqueHandle: a Windows handle that is closed when it goes out of scope.
#ifndef QUNGUAN_BASE_UNIQUE_HANDLE_WIN32_H_
#define QUNGUAN_BASE_UNIQUE_HANDLE_WIN32_H_

#include <windows.h>

namespace qunguan {

// Owns one handle of the kind `Closer::close` closes (below: UniqueHandle for CloseHandle,
// UniqueFindHandle for FindClose). Null and INVALID_HANDLE_VALUE hold nothing: the functions
// that open handles fail with one or the other.
template <class Closer>
class BasicUniqueHandle {
 public:
  BasicUniqueHandle() = default;
  explicit BasicUniqueHandle(HANDLE handle) : handle_(handle) {}
  ~BasicUniqueHandle() { close(); }
  BasicUniqueHandle(const BasicUniqueHandle&) = delete;
  BasicUniqueHandle& operator=(const BasicUniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

  // Closes the handle held, if any, and holds `handle` instead.
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }

  // Gives the handle up without closing it, to an owner of its own.
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

  // Closes now, reporting whether the close succeeded (true when nothing was held).
  bool close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || Closer::close(handle);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

struct KernelHandleCloser {
  static bool close(HANDLE handle) { return ::CloseHandle(handle) != 0; }
};
struct FindHandleCloser {
  static bool close(HANDLE handle) { return ::FindClose(handle) != 0; }
};

// A file, thread, process or other kernel object's handle (CloseHandle).
using UniqueHandle = BasicUniqueHandle<KernelHandleCloser>;
// A FindFirstFileA search (FindClose).
using UniqueFindHandle = BasicUniqueHandle<FindHandleCloser>;

}  // namespace qunguan

#endif  // QUNGUAN_BASE_UNIQUE_HANDLE_WIN32_H_
