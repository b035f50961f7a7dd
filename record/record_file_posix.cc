/*
 * Provides the record's file services with POSIX calls, joining folder and name with '/'. An
 * append makes the folder if needed, opens with O_APPEND and O_CREAT, and sends header and line
 * together in one write. Both readers loop over a 64 KiB stack buffer and retry reads interrupted
 * by EINTR. The listing keeps only entries whose stat shows a regular file.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd_posix.h"
#include "record/record_file.h"

namespace qunguan {
namespace {

std::string path_of(const GbkText& folder, std::string_view name) {
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

std::string error_text() { return std::strerror(errno); }

}  // namespace

// 群管日志 in UTF-8, the file names of a Linux system; written as bytes because every literal
// is compiled to GBK.
const char* const kRecordFolderName = "\xE7\xBE\xA4\xE7\xAE\xA1\xE6\x97\xA5\xE5\xBF\x97";

std::optional<std::string> append_record(const GbkText& folder, std::string_view name,
                                         std::string_view header, std::string_view line) {
  // EEXIST is accepted. If what exists is not a folder, the open below fails and its error is
  // returned. The modes 0777 and 0666 are narrowed by the process umask.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return error_text();
  const std::string path = path_of(folder, name);
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) return error_text();
  struct stat status {};
  std::string bytes;
  // The header goes only when the file is empty at open. If fstat fails, the line is written
  // without it.
  if (::fstat(fd.get(), &status) == 0 && status.st_size == 0) bytes = header;
  bytes += line;
  std::optional<std::string> failure;
  // One write(2) with O_APPEND: the system puts the whole line at the end, after any other
  // process's line. A short write (a full disk) leaves a cut line, which readers skip.
  ssize_t written;
  // A write interrupted by a signal before writing anything is retried.
  do {
    written = ::write(fd.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    failure = error_text();
  } else if (static_cast<std::size_t>(written) != bytes.size()) {
    failure = "short write (" + std::to_string(written) + " of " + std::to_string(bytes.size()) +
              " bytes)";
  }
  return failure;
}

std::optional<std::string> read_record(const GbkText& folder, std::string_view name) {
  const UniqueFd fd(::open(path_of(folder, name).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool read_record_chunks(const GbkText& folder, std::string_view name,
                        const std::function<void(std::string_view)>& chunk) {
  const UniqueFd fd(::open(path_of(folder, name).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A read of 0 is end of file and counts as success. A negative read ends with false, while
      // chunks already handed over stand.
      ok = n == 0;
      break;
    }
    chunk(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return ok;
}

RecordFolderState record_folder_state(const GbkText& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    // Only ENOENT means absent. Any other stat failure, such as a path through a file, counts as
    // not a folder.
    return errno == ENOENT ? RecordFolderState::kAbsent : RecordFolderState::kNotFolder;
  }
  return S_ISDIR(status.st_mode) ? RecordFolderState::kFolder : RecordFolderState::kNotFolder;
}

std::vector<std::string> list_record_folder(const GbkText& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat status {};
    // stat follows links, so a link to a plain file is listed. Folders, including "." and "..",
    // are not.
    if (::stat(path_of(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

std::optional<std::string> remove_record(const GbkText& folder, std::string_view name) {
  if (::unlink(path_of(folder, name).c_str()) != 0) return error_text();
  return std::nullopt;
}

bool remove_record_folder(const GbkText& folder) { return ::rmdir(folder.c_str()) == 0; }

}  // namespace qunguan
