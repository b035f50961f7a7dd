#include "store/file_replace_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "base/diagnostics.h"
#include "store/profile_store.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr int kNameAttempts = 16;
constexpr std::string_view kTemporarySuffix = ".tmp";

// A temporary file we created and hold locked: unlinked (unless kept) and unlocked when it goes
// out of scope.
class TemporaryFile {
 public:
  TemporaryFile(GbkText path, int fd) : path_(std::move(path)), fd_(fd) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // Unlinked before the descriptor (and with it the lock) goes: the clean-up of another
    // process never sees an unlocked file of ours.
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const GbkText& path() const { return path_; }
  int fd() const { return fd_.get(); }
  // The file was renamed into place: nothing to remove.
  void keep() { path_.clear(); }

 private:
  GbkText path_;
  UniqueFd fd_;
};

std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
    return bits;
  }
  // No entropy yet (early boot): the clock and the address of a local still tell two tries
  // apart, and O_EXCL catches the rest.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  bits = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
         static_cast<std::uint64_t>(now.tv_sec) ^ reinterpret_cast<std::uintptr_t>(&now);
  return bits;
}

GbkText hex16(std::uint64_t bits) {
  GbkText text(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4) text[i] = "0123456789abcdef"[bits & 15];
  return text;
}

// Creates, opens and locks a new temporary file beside `path`. Nothing when none could be made.
std::unique_ptr<TemporaryFile> create_temporary(const GbkText& path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view prefix = std::string_view(path).substr(0, slash + 1);  // npos + 1 == 0
  const GbkText process = num_to_txt(static_cast<int>(::getpid()));
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    GbkText candidate = txt_join({prefix, ".", file_name_of(path), ".", process, "-",
                                  hex16(random_bits()), kTemporarySuffix});
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    auto temporary = std::make_unique<TemporaryFile>(std::move(candidate), fd);
    // The clean-up of a starting module may have caught the file between open and flock and
    // unlinked it: then the name is gone or names another file, and a new name is tried.
    struct stat by_fd {};
    struct stat by_name {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &by_fd) != 0) return nullptr;
    if (::stat(temporary->path().c_str(), &by_name) != 0 || by_name.st_ino != by_fd.st_ino ||
        by_name.st_dev != by_fd.st_dev) {
      temporary->keep();  // not ours to unlink any more
      continue;
    }
    return temporary;
  }
  errno = EEXIST;
  return nullptr;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Gives the new file the old one's owner and group where the process may: a change of owner
// needs privilege, a change of group membership of it. Either failing leaves what there is.
void keep_ownership(int fd, const FileKeeping& keep) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return;
  if (status.st_uid == keep.owner && status.st_gid == keep.group) return;
  if (::fchown(fd, keep.owner, keep.group) == 0) return;
  if (status.st_gid != keep.group) (void)::fchown(fd, static_cast<uid_t>(-1), keep.group);
}

}  // namespace

GbkText directory_of(const GbkText& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == GbkText::npos) return make_text(".");
  if (slash == 0) return make_text("/");
  return path.substr(0, slash);
}

std::string_view file_name_of(const GbkText& path) {
  const std::size_t slash = path.rfind('/');
  return std::string_view(path).substr(slash == GbkText::npos ? 0 : slash + 1);
}

std::optional<GbkText> write_target(const GbkText& path) {
  struct stat link_status {};
  if (::lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode)) return path;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (resolved == nullptr) return std::nullopt;
  return GbkText(resolved.get());
}

bool is_temporary_name_for(std::string_view entry, std::string_view file_name) {
  if (entry.size() < 1 + file_name.size() + 1 || entry[0] != '.' ||
      entry.substr(1, file_name.size()) != file_name || entry[1 + file_name.size()] != '.') {
    return false;
  }
  std::string_view rest = entry.substr(file_name.size() + 2);
  if (rest.size() < kTemporarySuffix.size() ||
      rest.substr(rest.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
    return false;
  }
  rest.remove_suffix(kTemporarySuffix.size());
  // <digits>-<hex digits>: the process id, and a counter (older versions) or random bits.
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    const bool digit = c >= '0' && c <= '9';
    const bool hex = digit || (c >= 'a' && c <= 'f');
    if (i < dash ? !digit : i > dash && !hex) return false;
  }
  return true;
}

std::optional<Replaced> replace_file(const GbkText& path, std::string_view bytes,
                                     const std::optional<FileKeeping>& keep) {
  const std::unique_ptr<TemporaryFile> temporary = create_temporary(path);
  if (temporary == nullptr) return std::nullopt;
  const int fd = temporary->fd();
  if (keep) {
    keep_ownership(fd, *keep);
    // After the owner: a change of owner may clear the set-user-ID and set-group-ID bits.
    if (::fchmod(fd, keep->mode & 07777) != 0) return std::nullopt;
  }
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  // The descriptor, and with it the lock, stays open across the rename: until then a clean-up
  // elsewhere must not take the file for a leftover.
  if (::rename(temporary->path().c_str(), path.c_str()) != 0) return std::nullopt;
  // Again: the rename moves the file's change time on most file systems.
  ::fstat(fd, &status);
  Replaced replaced{status, make_text(file_name_of(temporary->path()))};
  temporary->keep();

  // The rename itself lives in the directory: flush it too, or a crash may undo it. The new
  // content is in place already, so a directory that cannot be flushed (one the process may
  // write but not read, for one) is told to the operator, and the write still counts.
  const GbkText directory = directory_of(path);
  const UniqueFd directory_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory_fd.valid() || ::fsync(directory_fd.get()) != 0) {
    report_problem(Problem::kStoreNotFlushed,
                   txt_join({"folder not flushed after saving ", path, ": ", last_system_error()}));
  }
  return replaced;
}

namespace {

// The clean-up in the folder of the file at `path`, for the temporary files of writes of it.
void remove_stale_temporary_files_of(const GbkText& path) {
  const GbkText directory = directory_of(path);
  const std::string_view name = file_name_of(path);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), &::closedir);
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!is_temporary_name_for(entry->d_name, name)) continue;
    const int fd = ::openat(::dirfd(listing.get()), entry->d_name,
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    const UniqueFd file(fd);
    struct stat by_fd {};
    if (::fstat(fd, &by_fd) != 0 || !S_ISREG(by_fd.st_mode)) continue;
    // A live writer holds its lock; a dead one holds nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    // Unlink only the file we locked, not one that took its name meanwhile.
    struct stat by_name {};
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 &&
        by_name.st_ino == by_fd.st_ino && by_name.st_dev == by_fd.st_dev) {
      ::unlinkat(::dirfd(listing.get()), entry->d_name, 0);
    }
  }
}

}  // namespace

void remove_stale_temporary_files(const GbkText& store_path) {
  // Where the writes put them: beside the file a store that is a symbolic link leads to. Beside
  // the link too, for what writes left there while the store was a file of its own.
  remove_stale_temporary_files_of(store_path);
  const std::optional<GbkText> target = write_target(store_path);
  if (target && *target != store_path) remove_stale_temporary_files_of(*target);
}

}  // namespace qunguan
