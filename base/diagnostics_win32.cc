/*
 * Windows side of the diagnostic channel: error text comes from FormatMessageA, and lines go to
 * OutputDebugStringA for a debugger to show.
 */
#include <windows.h>

#include "base/diagnostics.h"

namespace qunguan {

std::string last_system_error() {
  const DWORD error = ::GetLastError();
  char text[512] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
  std::string result(text, length);
  // Trailing line ends, blanks and periods are trimmed; a failed lookup or a text that trims to
  // nothing becomes "error <code>".
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.')) {
    result.pop_back();
  }
  if (result.empty()) result = "error " + std::to_string(error);
  return result;
}

void write_diagnostic(std::string_view line) {
  // A NUL-ended copy, which OutputDebugStringA needs.
  const std::string text(line);
  ::OutputDebugStringA(text.c_str());
}

}  // namespace qunguan
