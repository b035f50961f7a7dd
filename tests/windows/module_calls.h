// Calling the module's exports the way the host does: looked up by their GBK names with
// GetProcAddress and called with the stdcall convention, with the stack pointer compared before
// the arguments are pushed and after the call returned.
#ifndef QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_
#define QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_

#include <windows.h>

#include <string>

namespace testhost {

struct CallResult {
  const char* text;  // what the export returned (may be null: the empty text)
  // The stack pointer was back where it was before the arguments. Always true in a 64-bit
  // program, whose one calling convention leaves the stack to the caller.
  bool balanced;
};

// Pushes args[count - 1] ... args[0] and calls `function`, which must remove them itself.
CallResult call_stdcall(FARPROC function, const char* const* args, int count);

// The folder of this program, ending in "\\": test hosts keep the module and 群管.ini there.
inline std::string program_dir() {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string dir(path, length);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

// The loaded module and its exports.
class Module {
 public:
  explicit Module(const char* path) : handle_(::LoadLibraryA(path)) {}
  ~Module() {
    if (handle_ != nullptr) ::FreeLibrary(handle_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  FARPROC find(const char* gbk_name) const { return ::GetProcAddress(handle_, gbk_name); }

 private:
  HMODULE handle_;
};

}  // namespace testhost

#endif  // QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_
