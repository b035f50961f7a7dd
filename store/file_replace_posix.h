// Replacing a file whole on POSIX systems, so that a crash at any moment leaves either the
// complete old or the complete new content under its name: the new bytes go to a temporary file
// in the same directory, which is flushed to disk and renamed over the old file, and the
// directory is flushed after the rename.
//
// Temporary files are named ".<name>.<process id>-<16 random hex digits>.tmp" beside the file
// and created exclusively, so two writers (or a writer and the leftovers of a crashed one with
// the same process id) never share one. While a temporary file exists its writer holds an
// exclusive flock on it; remove_stale_temporary_files (profile_store.h) takes that lock before
// it unlinks one, so it only ever removes the leftovers of writers that died.
#ifndef QUNGUAN_STORE_FILE_REPLACE_POSIX_H_
#define QUNGUAN_STORE_FILE_REPLACE_POSIX_H_

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "base/unique_fd_posix.h"
#include "text/gbk_text.h"

namespace qunguan {

// What a replaced file keeps of the file it replaces.
struct FileKeeping {
  mode_t mode = 0;  // permission bits (the rest is ignored)
  uid_t owner = 0;  // kept where the process may change the owner
  gid_t group = 0;  // kept where the process may change the group
};

// The outcome of a replacement: the status of the new file once renamed into place (the
// rename moves its change time on most file systems), and the name its temporary file
// had in the directory before the rename (a watcher of the directory sees it moved to the file's
// name).
struct Replaced {
  struct stat status;
  GbkText temporary_name;
};

// Puts `bytes` in place of the regular file at `path` (which must not be a symbolic link), or
// creates it. With `keep`, the new file gets the old one's permission bits and, as far as the
// process may, its owner and group; a new file gets 0644 less the process's umask. Nothing when
// the new content did not reach `path` (the old file is then as it was). Once the rename has
// succeeded the content is stored: a directory that cannot be flushed afterwards is reported as
// Problem::kStoreNotFlushed, not as a failure.
std::optional<Replaced> replace_file(const GbkText& path, std::string_view bytes,
                                     const std::optional<FileKeeping>& keep);

// Where a write of the file at `path` puts its bytes (and its temporary files beside them):
// `path` itself, or, when `path` is a symbolic link, the file it leads to, every link followed,
// so that the link stays a link. Nothing for a link that leads nowhere.
std::optional<GbkText> write_target(const GbkText& path);

// True when `entry`, a name in the directory of the file named `file_name`, is the name of one
// of our temporary files for it: ".<file_name>.<digits>-<hex digits>.tmp".
bool is_temporary_name_for(std::string_view entry, std::string_view file_name);

// The directory part of `path` ("." when there is none) and its last component.
GbkText directory_of(const GbkText& path);
std::string_view file_name_of(const GbkText& path);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_FILE_REPLACE_POSIX_H_
