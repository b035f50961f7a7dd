// The one way in which the module ends the host process: a text that cannot be allocated, or a
// host API function that cannot be bound or unbalances the stack. Nothing else ends the host.
#ifndef QUNGUAN_BASE_FATAL_ERROR_H_
#define QUNGUAN_BASE_FATAL_ERROR_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qunguan {

// Codes shown in the error text.
inline constexpr int kFatalNoCode = 0;
inline constexpr int kFatalStackUnbalanced = 6;

// The text shown to the user:
//   "运行时出错!\r\n\r\n" [ "错误代码：" code "\r\n\r\n" if code != 0 ]
//   [ "错误信息：" message "\r\n" if message is not empty ].
// Built in a plain std::string so that it can still be made when text allocation has failed.
std::string fatal_error_text(std::string_view message, int code);

// Shows fatal_error_text (Windows: a message box titled "错误" with the error icon; elsewhere:
// standard error) and ends the process with exit code -1 (status 255). module_end does not run.
[[noreturn]] void fatal_error(std::string_view message, int code);

// Ends the process through fatal_error (code 0, "分配 <bytes> 字节内存失败!"). Never returns.
// The failure path of every allocation the module makes (text/text_allocator.h and the module's
// operator new).
[[noreturn]] void fail_allocation(std::size_t bytes);

// For a catch (...) at an export: no exception may unwind into the host, which cannot catch it.
// The module's operator new never throws, so none is expected; should one come all the same, it
// ends the process here: a std::bad_alloc (std::bad_array_new_length) or std::length_error as an
// allocation that cannot be made ("分配 <SIZE_MAX> 字节内存失败!"), any other with its what().
// REQUIRES: called inside a catch block.
[[noreturn]] void end_on_exception() noexcept;

}  // namespace qunguan

#endif  // QUNGUAN_BASE_FATAL_ERROR_H_
