#include "plugin/description.h"

#include <string_view>

namespace qunguan {
namespace {

// Block lines 2, 3, 9 and 10 are values the host reads; line 3 is the author; line 7 is empty.
constexpr std::string_view kLines[] = {
    // Keyword list administration.
    "非法关键字添加删除", "101", "Varnowel", "关键字添加删除", "#关键字", "+/-内容", "",
    "非法关键字", "1", "假", "-----",
    // Keyword monitor: no command word, it reads every message.
    "非法关键字监测", "101", "Varnowel", "关键字监测", "", "内容", "", "非法关键字监测", "1", "假",
    "-----",
    // Whitelist administration.
    "关键字白名单", "101", "Varnowel", "关键字白名单", "白名单", "+/-QQ", "", "关键字白名单监测",
    "1", "假"};

}  // namespace

GbkText plugin_description() {
  GbkText text;
  for (std::string_view line : kLines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

}  // namespace qunguan
