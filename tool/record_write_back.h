// On Windows qunguan-host runs the module in a folder of its own (see host_module), where the
// module writes its moderation record: the lines written there are appended to the month files
// in the operator's home when changes are kept, and the folder's record is removed either way.
#ifndef QUNGUAN_TOOL_RECORD_WRITE_BACK_H_
#define QUNGUAN_TOOL_RECORD_WRITE_BACK_H_

#include <string>

namespace hostsim {

// Appends the record lines in `work`'s record folder to `home`'s (each month file's lines after
// its header, under the home file's header, in one write), when `keep`; then removes `work`'s
// record folder. False, after a message on standard error, when a file could not be written.
bool take_record_back(const std::string& work, const std::string& home, bool keep);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_RECORD_WRITE_BACK_H_
