#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "base/unique_fd_posix.h"
#include "store/store_lock.h"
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

// The folder part of `path`, up to and without its last '/' ("." when it has none).
GbkText folder_of(const GbkText& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == GbkText::npos) return make_text(".");
  return slash == 0 ? make_text("/") : path.substr(0, slash);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool lock_file_descriptor(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

// The open lock file, with what tells whether it is still the one the store's path leads to.
class StoreLock::Held {
 public:
  Held(int fd, GbkText lock_path, GbkText store_path)
      : fd_(fd), lock_path_(std::move(lock_path)), store_folder_(folder_of(store_path)) {
    // What the lock file and the store's folder were when the lock was looked up; a failed
    // stat leaves zeros, which no later stat matches, so the next retake looks up afresh.
    ::fstat(fd_.get(), &lock_file_);
    ::stat(store_folder_.c_str(), &folder_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  void release() { lock_file_descriptor(fd_.get(), LOCK_UN); }

  // Three stats instead of realpath(3), open(2) and close(2): the store is no symbolic link (a
  // link may have been pointed elsewhere), its folder and the lock file are the ones looked up.
  bool retake(const GbkText& store_path) {
    struct stat status {};
    if (::lstat(store_path.c_str(), &status) == 0 ? S_ISLNK(status.st_mode) : errno != ENOENT) {
      return false;
    }
    if (::stat(store_folder_.c_str(), &status) != 0 || !same_file(status, folder_)) return false;
    if (::stat(lock_path_.c_str(), &status) != 0 || !same_file(status, lock_file_)) return false;
    return lock_file_descriptor(fd_.get(), LOCK_EX);
  }

 private:
  UniqueFd fd_;  // closing the last descriptor releases the lock
  GbkText lock_path_;
  GbkText store_folder_;
  struct stat lock_file_ {};
  struct stat folder_ {};
};

StoreLock::StoreLock(const GbkText& store_path, Wait wait) {
  GbkText path = lock_file_path(store_path);
  UniqueFd fd(open_lock_file(path));
  if (!fd.valid()) {
    report_lock_failure(path);
    return;
  }
  if (!lock_file_descriptor(fd.get(), wait == Wait::kNo ? LOCK_EX | LOCK_NB : LOCK_EX)) {
    if (errno != EWOULDBLOCK) report_lock_failure(path);
    return;
  }
  held_ = std::make_unique<Held>(fd.release(), std::move(path), store_path);
  holding_ = true;
}

StoreLock::~StoreLock() = default;

void StoreLock::release() {
  held_->release();
  holding_ = false;
}

bool StoreLock::retake(const GbkText& store_path) {
  holding_ = held_ != nullptr && held_->retake(store_path);
  return holding_;
}

}  // namespace qunguan
