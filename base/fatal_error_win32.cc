/*
 * Windows fatal end: the error text in a message box, then ExitProcess with -1.
 */
#include <windows.h>

#include "base/fatal_error.h"

namespace qunguan {

void fatal_error(std::string_view message, int code) {
  const std::string text = fatal_error_text(message, code);
  MessageBoxA(nullptr, text.c_str(), "错误", MB_OK | MB_ICONERROR);
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace qunguan
