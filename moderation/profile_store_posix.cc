// The profile store on POSIX systems: IniDocument for the format, plus two concerns of its own.
//
// Reads are cached. One message may read several values of one file, and a hand edit must
// still be seen at the next read, so the parsed file is kept and reused only while a stat of
// the path shows the same file (device and inode), the same size and the same modification
// time to the nanosecond. File systems stamp times from a coarse clock, though (a few
// milliseconds, up to two seconds on some), so two changes within one tick can leave the same
// time behind. A copy is therefore only trusted once its modification time lay more than
// kSettleTime before the moment its bytes were read; until then each read loads the file
// again, as git does with racily clean index entries.
//
// Writes replace the file whole: the new bytes go to a temporary file in the same directory,
// which is flushed to disk and renamed over the old file, and the directory is flushed after
// the rename. A crash at any moment leaves either the old or the new file, never a mix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "moderation/ini_document.h"
#include "moderation/profile_store.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::int64_t kSettleTime = 2'000'000'000;  // nanoseconds
constexpr std::size_t kCachedFileLimit = 16;

// Names and values arrive as the C strings of the Windows services would: up to the first NUL.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t now_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

// What tells one version of a file from another without reading it.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch

  explicit FileStamp(const struct stat& status)
      : device(status.st_dev),
        inode(status.st_ino),
        size(status.st_size),
        modified(nanoseconds(status.st_mtim)) {}

  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified;
  }
};

// A file descriptor that is closed when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, reporting whether the close succeeded (a late write error shows up here).
  bool close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The parsed content of one file as it was when read, with the stamp it had then.
struct LoadedFile {
  IniDocument document;
  FileStamp stamp;
  mode_t mode;
  bool settled;  // the stamp is trusted to change with the next change of the file
};

bool is_settled(const FileStamp& stamp, std::int64_t read_at) {
  return read_at - stamp.modified > kSettleTime;
}

// Reads the regular file at `path` whole. Nothing when it cannot be opened or read, or is not a
// regular file.
std::optional<LoadedFile> load_file(const GbkText& path) {
  const std::int64_t read_at = now_nanoseconds();
  // O_NONBLOCK: should the path be swapped for a FIFO, the open must not wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  GbkText bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file grew meanwhile
    const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  const FileStamp stamp(status);
  return LoadedFile{IniDocument(std::move(bytes)), stamp, status.st_mode,
                    is_settled(stamp, read_at)};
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

// Removes a temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(GbkText path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const GbkText& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  GbkText path_;
};

// Puts `bytes` in place of the file at `path` (or creates it) so that the path always names
// either the complete old or the complete new content. An existing file's permission bits
// (`keep_mode`) carry over; a new file gets 0644 less the process's umask. The status of the
// new file, or nothing when any step failed.
std::optional<struct stat> replace_file(const GbkText& path, std::string_view bytes,
                                        std::optional<mode_t> keep_mode) {
  const std::size_t slash = path.rfind('/');
  const GbkText directory = slash == GbkText::npos ? make_text(".")
                            : slash == 0           ? make_text("/")
                                                   : path.substr(0, slash);
  const std::string_view prefix = std::string_view(path).substr(0, slash + 1);  // npos + 1 == 0
  const std::string_view name = std::string_view(path).substr(slash + 1);

  // The module writes under one lock, so only another process (or one that died with our
  // process id) can hold a name; O_EXCL finds out and the next number is tried.
  const GbkText process = num_to_txt(static_cast<int>(::getpid()));
  std::optional<TemporaryFile> temporary;
  std::optional<UniqueFd> fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    GbkText candidate =
        txt_join({prefix, ".", name, ".", process, "-", num_to_txt(attempt), ".tmp"});
    const int opened = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (opened >= 0) {
      temporary.emplace(std::move(candidate));
      fd.emplace(opened);
    } else if (errno != EEXIST) {
      return std::nullopt;
    }
  }
  if (!fd) return std::nullopt;

  if (keep_mode && ::fchmod(fd->get(), *keep_mode & 07777) != 0) return std::nullopt;
  if (!write_all(fd->get(), bytes) || ::fsync(fd->get()) != 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd->get(), &status) != 0 || !fd->close()) return std::nullopt;
  if (::rename(temporary->path().c_str(), path.c_str()) != 0) return std::nullopt;
  temporary->keep();

  // The rename itself lives in the directory: flush it too, or a crash may undo it.
  UniqueFd directory_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory_fd.valid() || ::fsync(directory_fd.get()) != 0) return std::nullopt;
  return status;
}

struct CachedFile {
  GbkText path;
  LoadedFile content;
  std::uint64_t last_use;
};

}  // namespace

// The parsed files, most of the time one or two, and the lock that every read and write of a
// profile file takes. Writes keep the lock from reading the file to renaming the new one into
// place, so two threads writing one file never lose each other's change.
class ProfileFiles::State {
 public:
  std::mutex& mutex() { return mutex_; }

  // The content of the file at `path` as it is now, parsed at most once per version.
  // `status` is a fresh stat of the path. Nothing when the file cannot be read.
  const LoadedFile* current(const GbkText& path, const struct stat& status) {
    CachedFile* cached = find(path);
    if (cached != nullptr && cached->content.settled &&
        cached->content.stamp == FileStamp(status)) {
      cached->last_use = ++clock_;
      return &cached->content;
    }
    std::optional<LoadedFile> loaded = load_file(path);
    if (!loaded) {
      forget(path);
      return nullptr;
    }
    return &remember(path, std::move(*loaded));
  }

  const LoadedFile& remember(const GbkText& path, LoadedFile content) {
    CachedFile* cached = find(path);
    if (cached == nullptr) {
      if (files_.size() == kCachedFileLimit) {
        auto oldest = files_.begin();
        for (auto it = files_.begin(); it != files_.end(); ++it) {
          if (it->last_use < oldest->last_use) oldest = it;
        }
        files_.erase(oldest);
      }
      files_.push_back(CachedFile{path, std::move(content), ++clock_});
      return files_.back().content;
    }
    cached->content = std::move(content);
    cached->last_use = ++clock_;
    return cached->content;
  }

  void forget(const GbkText& path) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
      if (it->path == path) {
        files_.erase(it);
        return;
      }
    }
  }

 private:
  CachedFile* find(const GbkText& path) {
    for (CachedFile& file : files_) {
      if (file.path == path) return &file;
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::vector<CachedFile, TextAllocator<CachedFile>> files_;
  std::uint64_t clock_ = 0;
};

ProfileFiles::ProfileFiles() : state_(std::make_unique<State>()) {}
ProfileFiles::~ProfileFiles() = default;

GbkText ProfileFiles::read(const GbkText& path, std::string_view section, std::string_view key) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return GbkText();
  }
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const LoadedFile* file = cache.current(path, status);
  if (file == nullptr) return GbkText();
  const std::optional<std::string_view> value =
      file->document.find(up_to_nul(section), up_to_nul(key));
  return value ? make_text(value->substr(0, kProfileValueLimit)) : GbkText();
}

bool ProfileFiles::write(const GbkText& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  if (path.empty()) return false;
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());

  IniDocument document;
  std::optional<mode_t> mode;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    // A file the process may not write stays as it is, as it would on Windows, even though
    // the rename below would get past its permission bits.
    if (!S_ISREG(status.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
    const LoadedFile* file = cache.current(path, status);
    if (file == nullptr) return false;
    document = file->document;
    mode = file->mode;
  } else if (errno != ENOENT) {
    return false;
  }

  const GbkText text_before = document.text();
  document.set(up_to_nul(section), up_to_nul(key), up_to_nul(value));
  if (mode && document.text() == text_before) return true;  // the file already says so

  // A symbolic link stays a link: the file it leads to is the one replaced.
  GbkText target = path;
  struct stat link_status {};
  if (::lstat(path.c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (resolved == nullptr) return false;
    target = GbkText(resolved.get());
  }

  const std::int64_t written_at = now_nanoseconds();
  const std::optional<struct stat> written = replace_file(target, document.text(), mode);
  if (!written) {
    cache.forget(path);
    return false;
  }
  const FileStamp stamp(*written);
  cache.remember(path, LoadedFile{std::move(document), stamp, written->st_mode,
                                  is_settled(stamp, written_at)});
  return true;
}

GbkText profile_read(const GbkText& path, std::string_view section, std::string_view key) {
  return ProfileFiles().read(path, section, key);
}

bool profile_write(const GbkText& path, std::string_view section, std::string_view key,
                   std::string_view value) {
  return ProfileFiles().write(path, section, key, value);
}

}  // namespace qunguan
