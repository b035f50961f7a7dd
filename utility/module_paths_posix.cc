#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "utility/module_paths.h"

namespace qunguan {

const char kPathSeparator = '/';
// Written as bytes: narrow literals are compiled to GBK.
const char* const kStoreFileName = "\xE7\xBE\xA4\xE7\xAE\xA1.ini";
namespace {

// The text up to its last '/', without it ("/a/b" gives "/a", "/b" gives "").
GbkText directory_of(const GbkText& path) {
  const auto slash = path.rfind('/');
  return slash == GbkText::npos ? GbkText() : path.substr(0, slash);
}

// The working directory, or the empty text when it cannot be found (too long, or removed).
GbkText working_dir() {
  const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd == nullptr ? GbkText() : GbkText(cwd.get());
}

}  // namespace

GbkText find_host_program_dir() {
  if (const char* home = std::getenv("QUNGUAN_HOME"); home != nullptr && *home != '\0') {
    GbkText dir(home);
    // A relative folder is taken from the working directory at load: the host may change
    // directory later, and the store must stay where it was.
    if (GbkText cwd = working_dir(); dir.front() != '/' && !cwd.empty()) {
      if (cwd.back() != '/') cwd.push_back('/');
      dir.insert(0, cwd);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  GbkText path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return GbkText();
  path.resize(static_cast<std::size_t>(length));
  return directory_of(path);
}

GbkText find_module_dir() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&find_module_dir), &info) == 0 ||
      info.dli_fname == nullptr) {
    return GbkText();
  }
  // The loader may report the name the file was opened by, relative to the working directory
  // at load: make it absolute while that directory is still the same.
  GbkText file(info.dli_fname);
  if (char* absolute = ::realpath(info.dli_fname, nullptr); absolute != nullptr) {
    file = absolute;
    std::free(absolute);
  }
  GbkText dir = directory_of(file);
  dir.push_back('/');
  return dir;
}

}  // namespace qunguan
