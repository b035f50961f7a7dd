/*
 * Checks the fatal error text: a header, then a code line only for a nonzero code, even a negative
 * one, and a message line only for a non-empty message.
 */
#include "plugin/fatal_error.h"

#include <gtest/gtest.h>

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
  // The expected text is matched against the dying process's stderr.
  EXPECT_EXIT(fatal_error("boom", 6), ::testing::ExitedWithCode(255),
              "错误代码：6\r\n\r\n错误信息：boom");
}

}  // namespace
}  // namespace qunguan
