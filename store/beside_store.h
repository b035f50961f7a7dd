// The files a store keeps beside itself, named from the store's path: the lock file that every
// host of the store respects, and the folder where its temporary copies are written. Paths may
// use '\\' or '/' between names; a path is scanned a character at a time, since the second byte
// of a GBK character may be 0x5C, a backslash.
#ifndef QUNGUAN_STORE_BESIDE_STORE_H_
#define QUNGUAN_STORE_BESIDE_STORE_H_

#include <cstddef>

#include "text/gbk_text.h"

namespace qunguan {

// The position just after the last '\\' or '/' of `path` that is a character of its own: where
// the file's name starts. 0 when there is none.
//   name_start("D:\\bot\\群管.ini") == 7; name_start("群管.ini") == 0.
std::size_t name_start(const GbkText& path);

// The lock file of the store at `store_path`: ".<name>.lock" in the same folder, spelled as the
// store's path spells its folder.
//   lock_file_path("D:\\bot\\群管.ini") == "D:\\bot\\.群管.ini.lock".
GbkText lock_file_path(const GbkText& store_path);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_BESIDE_STORE_H_
