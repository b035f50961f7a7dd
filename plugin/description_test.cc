/*
 * Pins plugin_description to the exact fixed text, its byte length and its sameness across calls,
 * then checks the split lines where the host reads each block's export name.
 */
#include "plugin/description.h"

#include <gtest/gtest.h>

#include "base/export_abi.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

TEST(PluginDescription, IsTheFixedText) {
  const GbkText text = plugin_description();
  const GbkText expected = txt_join({
      "非法关键字添加删除\r\n101\r\nVarnowel\r\n关键字添加删除\r\n#关键字\r\n+/-内容\r\n\r\n",
      "非法关键字\r\n1\r\n假\r\n-----\r\n",
      "非法关键字监测\r\n101\r\nVarnowel\r\n关键字监测\r\n\r\n内容\r\n\r\n",
      "非法关键字监测\r\n1\r\n假\r\n-----\r\n",
      "关键字白名单\r\n101\r\nVarnowel\r\n关键字白名单\r\n白名单\r\n+/-QQ\r\n\r\n",
      "关键字白名单监测\r\n1\r\n假\r\n",
  });
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), 265u);
  EXPECT_EQ(plugin_description(), text) << "the same on every call";
}

TEST(PluginDescription, BlockLineEightNamesItsExport) {
  const TextArray lines = txt_split(plugin_description(), "\r\n");
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[7], QUNGUAN_NAME_KEYWORD_ADMIN);
  EXPECT_EQ(lines[18], QUNGUAN_NAME_KEYWORD_MONITOR);
  EXPECT_EQ(lines[29], QUNGUAN_NAME_WHITELIST_ADMIN);
  // Numbers here count from 1: 7, 18 and 29 are the blocks' seventh lines, and 16 is the monitor's
  // empty fifth line.
  for (int empty_line : {7, 16, 18, 29}) EXPECT_EQ(lines[empty_line - 1], "") << empty_line;
  EXPECT_EQ(lines[10], "-----");
  EXPECT_EQ(lines[21], "-----");
}

}  // namespace
}  // namespace qunguan
