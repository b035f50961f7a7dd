/*
 * Implements StoreFiles with POSIX calls. replace writes the bytes to a temporary file beside the
 * target, flushes the file to disk, and then renames it over the path, so the file at the path is
 * swapped in one rename. create_new does the same exclusive write without the rename.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "hostsim/store_write_back.h"

namespace hostsim {
namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried; a write of zero bytes counts as failure, so the
    // loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes a new file (O_EXCL) with the bytes and flushes it to the disk.
bool write_new(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  // A failed write, flush or close unlinks the file, so no partial file is left behind.
  if (::close(fd) != 0 || !ok) {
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

  bool replace(const std::string& path, std::string_view bytes) override {
    // The process id keeps two running tools from sharing a temporary name; a stale file of the
    // same name is removed first, because O_EXCL would refuse it.
    const std::string temporary = path + ".qunguan-host." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temporary.c_str());
    if (!write_new(temporary, bytes)) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return false;
    }
    return true;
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
