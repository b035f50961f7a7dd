#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "moderation/store_lock.h"
#include "plugin/diagnostics.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

// The lock file of the store at `store_path`: ".<name>.lock" in its folder. A symbolic link is
// followed first, so that hosts whose stores are links to one file share one lock.
GbkText lock_file_path(const GbkText& store_path) {
  GbkText store = store_path;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(store.c_str(), nullptr),
                                                             &std::free);
  if (resolved != nullptr) store = GbkText(resolved.get());
  const std::size_t slash = store.rfind('/');
  const std::string_view folder = std::string_view(store).substr(0, slash + 1);  // npos + 1 == 0
  const std::string_view name = std::string_view(store).substr(slash + 1);
  return txt_join({folder, ".", name, ".lock"});
}

// Opens the lock file, creating it if need be. One that exists but may not be written (another
// user's) still takes a lock when opened for reading.
int open_lock_file(const GbkText& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  const int first_error = errno;
  const int read_only = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (read_only < 0 && errno == ENOENT) errno = first_error;  // the file could not be created
  return read_only;
}

void report_lock_failure(const GbkText& path) {
  std::string what = "store lock not taken, changes by other processes may be lost: ";
  what += path;
  what += ": ";
  what += last_system_error();
  report_problem(Problem::kStoreLock, what);
}

}  // namespace

class StoreLock::Held {
 public:
  explicit Held(int fd) : fd_(fd) {}
  ~Held() { ::close(fd_); }  // closing the last descriptor releases the lock
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  int fd_;
};

StoreLock::StoreLock(const GbkText& store_path, Wait wait) {
  const GbkText path = lock_file_path(store_path);
  const int fd = open_lock_file(path);
  if (fd < 0) {
    report_lock_failure(path);
    return;
  }
  const int operation = wait == Wait::kNo ? LOCK_EX | LOCK_NB : LOCK_EX;
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != EWOULDBLOCK) report_lock_failure(path);
    ::close(fd);
    return;
  }
  held_ = std::make_unique<Held>(fd);
}

StoreLock::~StoreLock() = default;

}  // namespace qunguan
