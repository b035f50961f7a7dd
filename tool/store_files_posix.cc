#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "store/file_replace_posix.h"
#include "tool/store_write_back.h"

namespace hostsim {
namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes a new file (O_EXCL) with the bytes and flushes it to the disk.
bool write_new(const std::string& path, std::string_view bytes) {
  qunguan::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  const bool ok = write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!fd.close() || !ok) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

class PosixStoreFiles final : public StoreFiles {
 public:
  std::optional<std::string> read(const std::string& path) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return all.str();
  }

  // As the module replaces its store (store/file_replace_posix.h): the new file keeps the old
  // one's permission bits and owner, a symbolic link stays a link and the file it leads to is
  // replaced, and the temporary file is one that the module's clean-up after a crash knows. A
  // file the process may not write is left as it is, as the module leaves it.
  bool replace(const std::string& path, std::string_view bytes) override {
    const qunguan::GbkText name = qunguan::make_text(path);
    std::optional<qunguan::FileKeeping> keeping;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
      if (!S_ISREG(status.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
      keeping = qunguan::FileKeeping{status.st_mode, status.st_uid, status.st_gid};
    } else if (errno != ENOENT) {
      return false;
    }
    const std::optional<qunguan::GbkText> target = qunguan::write_target(name);
    return target && qunguan::replace_file(*target, bytes, keeping).has_value();
  }

  bool create_new(const std::string& path, std::string_view bytes) override {
    return write_new(path, bytes);
  }
};

}  // namespace

StoreFiles& platform_store_files() {
  static PosixStoreFiles files;
  return files;
}

}  // namespace hostsim
