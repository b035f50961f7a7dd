// What qunguan-host says before demo, chat or replay start when the home's 群管.ini has a
// problem: a file saved as UTF-8, say, makes every command refused with no other hint.
#ifndef QUNGUAN_TOOL_HOME_CHECK_H_
#define QUNGUAN_TOOL_HOME_CHECK_H_

#include <string>
#include <string_view>

namespace hostsim {

// The problems `check` finds in the bytes of the file named `file_utf8` (not its live state),
// for standard error (UTF-8): the first few, and how many more `check` would list; "" when there
// are none. `used`: whether the command about to start works on this file (the demo brings its
// own).
std::string home_check_note(const std::string& file_utf8, std::string_view bytes, bool used);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_HOME_CHECK_H_
