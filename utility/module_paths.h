// Where the module runs from: the platform seam behind module_start.
#ifndef QUNGUAN_UTILITY_MODULE_PATHS_H_
#define QUNGUAN_UTILITY_MODULE_PATHS_H_

#include "text/gbk_text.h"

namespace qunguan {

// The separator that joins a directory and a file name ('\\' on Windows, '/' elsewhere).
extern const char kPathSeparator;

// The store's file name 群管.ini as the file system spells it: GBK bytes for the Windows ANSI
// file functions, UTF-8 bytes on Linux, where file names are UTF-8 by convention.
extern const char* const kStoreFileName;

// The directory of the host program's executable, without a trailing separator.
// Outside Windows, the environment variable QUNGUAN_HOME, when set, names it instead; a relative
// folder is taken from the working directory at the call, so the result is always absolute.
GbkText find_host_program_dir();

// The directory of the file that holds this module, with its trailing separator.
GbkText find_module_dir();

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_MODULE_PATHS_H_
