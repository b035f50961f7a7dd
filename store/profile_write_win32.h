// Writes of profile files on Windows: through a copy that the Windows profile API changes
// and that is then moved over the live file (see profile_write_win32.cc).
#ifndef QUNGUAN_STORE_PROFILE_WRITE_WIN32_H_
#define QUNGUAN_STORE_PROFILE_WRITE_WIN32_H_

#include <initializer_list>
#include <string_view>

#include "store/profile_store.h"
#include "text/gbk_text.h"

namespace qunguan {

// Stores each of `pairs` in `section` of the file at `path` in one save, creating file, section
// or keys as needed. Returns whether they reached the file. Not safe against another thread of
// this process writing the same file at once: the caller serialises its writes.
bool write_through_copy(const GbkText& path, std::string_view section,
                        std::initializer_list<ProfileFiles::KeyValue> pairs);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_PROFILE_WRITE_WIN32_H_
