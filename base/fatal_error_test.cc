/*
 * Checks the fatal error text for each mix of code and message, and, in death tests run in a child
 * process, that fatal_error and end_on_exception write it and exit with status 255.
 */
#include "base/fatal_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace qunguan {
namespace {

TEST(FatalErrorText, IsBuiltFromCodeAndMessage) {
  EXPECT_EQ(fatal_error_text("", 0), "运行时出错!\r\n\r\n");
  EXPECT_EQ(fatal_error_text("调用DLL命令后发现堆栈错误", 6),
            "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n");
  EXPECT_EQ(fatal_error_text("x", 0), "运行时出错!\r\n\r\n错误信息：x\r\n");
  EXPECT_EQ(fatal_error_text("", -2), "运行时出错!\r\n\r\n错误代码：-2\r\n\r\n");
}

TEST(FatalErrorDeathTest, WritesTheTextAndExitsWith255) {
  EXPECT_EXIT(fatal_error("boom", 6), ::testing::ExitedWithCode(255),
              "错误代码：6\r\n\r\n错误信息：boom");
}

TEST(FatalErrorDeathTest, AnExceptionAtAnExportEndsThroughTheFatalError) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    std::string message;
  };
  // Both allocation-like exceptions report SIZE_MAX bytes, whatever their own what() says.
  const std::string too_large = "分配 " + std::to_string(SIZE_MAX) + " 字节内存失败!";
  // A thrown int is no std::exception, so only the heading is expected.
  const Case cases[] = {
      {"length_error", [] { throw std::length_error("basic_string::_M_create"); }, too_large},
      {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, too_large},
      {"runtime_error", [] { throw std::runtime_error("no such thing"); },
       "错误信息：no such thing"},
      {"not an exception", [] { throw 7; }, "运行时出错!"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          try {
            c.raise();
          } catch (...) {
            // end_on_exception rethrows the exception being handled, so it must be called here,
            // inside the catch.
            end_on_exception();
          }
        },
        ::testing::ExitedWithCode(255), c.message)
        << c.what;
  }
}

}  // namespace
}  // namespace qunguan
