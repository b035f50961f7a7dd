// The files built into the program so that it runs from any folder, from examples/, as their
// UTF-8 bytes: the demo's example 群管.ini and chat log, and the commented starter 群管.ini that
// `init` writes.
#ifndef QUNGUAN_TOOL_DEMO_FILES_H_
#define QUNGUAN_TOOL_DEMO_FILES_H_

#include <string_view>

namespace hostsim {

std::string_view demo_profile_utf8();
std::string_view demo_chat_log_utf8();
std::string_view starter_profile_utf8();

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_DEMO_FILES_H_
