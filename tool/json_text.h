// Writing JSON by hand: the few pieces qunguan-host's --json output needs.
#ifndef QUNGUAN_TOOL_JSON_TEXT_H_
#define QUNGUAN_TOOL_JSON_TEXT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace hostsim {

// A JSON string holding the UTF-8 text: quotes and backslashes escaped, and every control
// character as "\u00XX": C0 controls and DEL, which JSON allows raw but a terminal showing the
// output would obey, and the C1 controls U+0080-U+009F (some terminals obey U+009B as ESC [).
//   json_string("a\"\x1b\x7f") == "\"a\\\"\\u001b\\u007f\""
inline std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  char escape[8];
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += utf8[i];
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else if (c == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04x",
                    static_cast<unsigned>(static_cast<unsigned char>(utf8[i + 1])));
      out += escape;
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out + "\"";
}

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_JSON_TEXT_H_
