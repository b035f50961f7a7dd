// The escapes of the tool's two outputs that show what members wrote: the terminal and JSON.
#include <gtest/gtest.h>

#include <string>

#include "tool/json_text.h"
#include "tool/terminal_text.h"

namespace hostsim {
namespace {

struct EscapeCase {
  const char* what;
  std::string utf8;
  std::string terminal;
  // The test adds the surrounding quotes when it compares json_string's output.
  std::string json;  // without the surrounding quotes
};

// The C1 cases bound the range at both ends (U+0080, U+009F). U+00A0 lies just past it. A 0xC2
// with no byte after it stays as it is.
const EscapeCase kCases[] = {
    {"plain text", "hi 广告", "hi 广告", "hi 广告"},
    {"a quote and a backslash", "a\"b\\c", "a\"b\\c", "a\\\"b\\\\c"},
    {"ESC starting a title change", "a\x1b]0;x\x07", "a\\x1b]0;x\\x07", "a\\u001b]0;x\\u0007"},
    {"tab, CR and LF", "\t\r\n", "\\x09\\x0d\\x0a", "\\u0009\\u000d\\u000a"},
    {"DEL", "a\x7f", "a\\x7f", "a\\u007f"},
    {"U+0080, the first C1 control", "\xC2\x80", "\\u0080", "\\u0080"},
    {"U+009B, which some terminals take as ESC [",
     "x\xC2\x9B"
     "2J",
     "x\\u009b2J", "x\\u009b2J"},
    {"U+009F, the last C1 control", "\xC2\x9F", "\\u009f", "\\u009f"},
    {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
    {"U+00A9 is no control", "\xC2\xA9", "\xC2\xA9", "\xC2\xA9"},
    {"a lone 0xC2 at the end", "a\xC2", "a\xC2", "a\xC2"},
};

TEST(TextEscapeTest, ControlCharactersAreShownNotObeyed) {
  for (const EscapeCase& c : kCases) {
    // Both escapes are checked against the same input, so each case fixes the terminal and the
    // JSON output together.
    EXPECT_EQ(terminal_text(c.utf8), c.terminal) << c.what;
    EXPECT_EQ(json_string(c.utf8), "\"" + c.json + "\"") << c.what;
  }
}

}  // namespace
}  // namespace hostsim
