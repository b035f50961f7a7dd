#include "base/fatal_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

namespace qunguan {

std::string fatal_error_text(std::string_view message, int code) {
  std::string text = "运行时出错!\r\n\r\n";
  if (code != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", code);
    text += "错误代码：";
    text += digits;
    text += "\r\n\r\n";
  }
  if (!message.empty()) {
    text += "错误信息：";
    text += message;
    text += "\r\n";
  }
  return text;
}

void fail_allocation(std::size_t bytes) {
  // The error text is made in memory too. Should that fail as well, end at once rather than
  // fail again and again.
  thread_local bool failing = false;
  if (failing) std::_Exit(255);
  failing = true;
  char message[64];
  std::snprintf(message, sizeof message, "分配 %llu 字节内存失败!",
                static_cast<unsigned long long>(bytes));
  fatal_error(message, kFatalNoCode);
}

void end_on_exception() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    fail_allocation(SIZE_MAX);
  } catch (const std::length_error&) {
    fail_allocation(SIZE_MAX);
  } catch (const std::exception& e) {
    fatal_error(e.what(), kFatalNoCode);
  } catch (...) {
    fatal_error("", kFatalNoCode);
  }
}

}  // namespace qunguan
