#include <windows.h>

#include "utility/module_paths.h"

namespace qunguan {

const char kPathSeparator = '\\';
const char* const kStoreFileName = "群管.ini";
namespace {

// The full file name of `module` (null: the host program), grown until it fits.
GbkText module_file_name(HMODULE module) {
  GbkText path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return GbkText();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Scans character by character: the trail byte of a GBK character may be 0x5C, a backslash.
std::size_t last_backslash(const GbkText& path) {
  std::size_t found = GbkText::npos;
  for (std::size_t i = 0; i < path.size(); i += is_lead_byte(path[i]) ? 2 : 1) {
    if (path[i] == '\\') found = i;
  }
  return found;
}

HMODULE this_module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&this_module), &module);
  return module;
}

}  // namespace

GbkText find_host_program_dir() {
  const GbkText path = module_file_name(nullptr);
  const std::size_t slash = last_backslash(path);
  return slash == GbkText::npos ? GbkText() : path.substr(0, slash);
}

GbkText find_module_dir() {
  const GbkText path = module_file_name(this_module());
  const std::size_t slash = last_backslash(path);
  return slash == GbkText::npos ? GbkText() : path.substr(0, slash + 1);
}

}  // namespace qunguan
