// What tells one version of a file from another on Windows without opening it: its size, its
// creation and last-write times, and its change time, which the system moves at every write, at
// every change of its times or attributes and when the file is renamed, and which SetFileTime
// cannot set back. One query of the path (NtQueryFullAttributesFile, what GetFileAttributesExA
// makes) and no handle: under Wine, opening a file is a round trip to its server, a query of the
// path is not.
#ifndef QUNGUAN_STORE_FILE_STAMP_WIN32_H_
#define QUNGUAN_STORE_FILE_STAMP_WIN32_H_

#include <cstdint>
#include <string>

#include "text/gbk_text.h"

namespace qunguan {

struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t created = 0;  // 100-nanosecond ticks since 1601, as FILETIME counts
  std::uint64_t written = 0;
  std::uint64_t changed = 0;  // 0 where the system gives no change time

  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.created == b.created && a.written == b.written &&
           a.changed == b.changed;
  }
  friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
};

// What a look at a path found.
enum class FileFound {
  kFile,
  kMissing,  // no file at the path, nor its folder
  kFailed,   // a folder, or a path that cannot be looked at
};

// A path, converted once into the form the system's query takes.
class StampedPath {
 public:
  explicit StampedPath(const GbkText& path);

  // The stamp of the file at the path now.
  FileFound stamp(FileStamp& stamp) const;

 private:
  GbkText path_;
  std::wstring nt_path_;  // "\??\C:\...": empty where the conversion failed
};

// The current time in the ticks of FileStamp.
std::uint64_t file_time_now();

// The bytes of the file at `path`, read whole through a handle that shares reading, writing and
// deletion with everyone, so that no other program is kept from replacing it meanwhile. Files of
// 4 GiB or more are kFailed.
FileFound read_whole_file(const GbkText& path, GbkText& bytes);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_FILE_STAMP_WIN32_H_
