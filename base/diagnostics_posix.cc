#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/diagnostics.h"

namespace qunguan {

std::string last_system_error() {
  const int error = errno;
  return std::string(std::strerror(error));
}

void write_diagnostic(std::string_view line) {
  // write(2) directly: nothing is buffered, so nothing is lost if the host dies right after.
  while (!line.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace qunguan
