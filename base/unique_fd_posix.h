// UniqueFd: a file descriptor that is closed when it goes out of scope.
#ifndef QUNGUAN_BASE_UNIQUE_FD_POSIX_H_
#define QUNGUAN_BASE_UNIQUE_FD_POSIX_H_

#include <unistd.h>

namespace qunguan {

// Owns one file descriptor; a negative one holds nothing (the value open(2) fails with).
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { close(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor held, if any, and holds `fd` instead.
  void reset(int fd) {
    close();
    fd_ = fd;
  }

  // Gives the descriptor up without closing it, to an owner of its own.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes now, reporting whether close(2) succeeded (true when nothing was held).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace qunguan

#endif  // QUNGUAN_BASE_UNIQUE_FD_POSIX_H_
