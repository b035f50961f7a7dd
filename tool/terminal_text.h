// Texts from the record shown on a terminal. A member's message may hold control characters
// (ESC, BEL, backspace, ...), which a terminal would obey: it could retitle the window, clear the
// screen or rewrite what the operator has just read. They are shown as escapes instead.
#ifndef QUNGUAN_TOOL_TERMINAL_TEXT_H_
#define QUNGUAN_TOOL_TERMINAL_TEXT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace hostsim {

// The UTF-8 text with every control character written out: C0 controls (tab, CR and LF among
// them) and DEL as "\x1b", the C1 controls U+0080-U+009F (some terminals obey U+009B as ESC [)
// as "\u009b". Everything else, backslashes included, stays as it is.
//   terminal_text("a\x1b]0;x\x07") == "a\\x1b]0;x\\x07"
inline std::string terminal_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char escape[8];
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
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
  return out;
}

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_TERMINAL_TEXT_H_
