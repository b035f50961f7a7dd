#include <unistd.h>

#include <cstdlib>

#include "base/fatal_error.h"

namespace qunguan {

void fatal_error(std::string_view message, int code) {
  const std::string text = fatal_error_text(message, code);
  // write(2) rather than stdio: nothing buffered may be lost, and no allocation is needed.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // _exit: no atexit handlers or static destructors, as the module's own unload does not run.
  ::_exit(255);
}

}  // namespace qunguan
