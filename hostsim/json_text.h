// Writing JSON by hand: the few pieces qunguan-host's --json output needs.
#ifndef QUNGUAN_HOSTSIM_JSON_TEXT_H_
#define QUNGUAN_HOSTSIM_JSON_TEXT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace hostsim {

// A JSON string holding the UTF-8 text: quotes, backslashes and control characters escaped.
inline std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace hostsim

#endif  // QUNGUAN_HOSTSIM_JSON_TEXT_H_
