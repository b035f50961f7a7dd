// One version of a file on Windows, as the system describes it without reading it: which file
// it is (the volume's serial number and the file's index on it, which a file keeps through a
// rename and another file at the same path does not share), its size, and its creation and
// last-write times; and the file's bytes when they are wanted.
#ifndef QUNGUAN_STORE_FILE_VERSION_WIN32_H_
#define QUNGUAN_STORE_FILE_VERSION_WIN32_H_

#include <cstdint>

#include "text/gbk_text.h"

namespace qunguan {

struct FileVersion {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::uint64_t created = 0;  // 100-nanosecond ticks since 1601, as FILETIME counts
  std::uint64_t written = 0;

  friend bool operator==(const FileVersion& a, const FileVersion& b) {
    return a.volume == b.volume && a.index == b.index && a.size == b.size &&
           a.created == b.created && a.written == b.written;
  }
  friend bool operator!=(const FileVersion& a, const FileVersion& b) { return !(a == b); }
};

// What a look at the file at a path found.
struct FileLook {
  enum class Found {
    kFile,     // a file: `version`, and `bytes` when they were asked for
    kMissing,  // no file at the path (nor its folder)
    kFailed,   // something that cannot be read as a file: a folder, a file held open without
               // read sharing, a file too large, a read that failed
  };
  Found found = Found::kFailed;
  FileVersion version;
  GbkText bytes;
};

// Which bytes a look reads: none, or all of them unless the version is `unless`.
struct BytesWanted {
  bool wanted = false;
  const FileVersion* unless = nullptr;  // when set: read only when the version differs
};

// Opens the file at `path` (sharing reads, writes and deletion with everyone, so that no other
// program is kept from replacing it meanwhile), takes its version and, as `bytes` says, reads
// it whole. Files of 4 GiB or more are kFailed.
FileLook look_at_file(const GbkText& path, BytesWanted bytes);

// The current time in the ticks of FileVersion.
std::uint64_t file_time_now();

}  // namespace qunguan

#endif  // QUNGUAN_STORE_FILE_VERSION_WIN32_H_
