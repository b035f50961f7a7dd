// Reading the files an operator names on the command line: a chat log, a 群管.ini to check. A
// folder, a missing file and a file that cannot be read are told apart, so that each gets its
// own message instead of a crash or an empty read.
#ifndef QUNGUAN_TOOL_OPERATOR_FILES_H_
#define QUNGUAN_TOOL_OPERATOR_FILES_H_

#include <string>

namespace hostsim {

enum class FileRead {
  kRead,        // `bytes` holds the whole file
  kMissing,     // no file or folder of that name
  kFolder,      // the name is a folder
  kUnreadable,  // there, but not readable (permissions, a device, an I/O error)
};

// Reads the whole file at `path` into `bytes`.
FileRead read_operator_file(const std::string& path, std::string& bytes);

// The one-line message for a read that failed (UTF-8, in the operator's language, with the
// path), ending in a line end.
std::string file_read_message(FileRead result, const std::string& path);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_OPERATOR_FILES_H_
