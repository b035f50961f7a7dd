// The profile store on POSIX systems: IniDocument for the format, file_replace_posix for
// writing, and a cache of parsed files that sees every external edit.
//
// Reads are cached. One message reads several values of one file, and a hand edit must still
// be seen at the next read. A cached copy is used while
//  - no event of the inotify watch on its directory (change_watch_posix) has named the file
//    since it was read: an edit in place, a replacement by rename, a deletion. The watch is armed
//    before the file is first read, and the queued events are drained (one non-blocking read)
//    at every write and at every read of a copy that has not settled (below), so no change
//    slips between the two;
//  - and a stat of the path shows the same file (device and inode), the same size and the same
//    modification and change times to the nanosecond.
// Once a copy has settled (its times lie more than kSettleTime back, and the watch or the stat
// has shown no change since it was read; a time in the future counts as the moment the stamp was
// first seen), every later change moves the file's change time past
// the stamp, or puts another file at the path: the stat alone then tells, and a read of a file
// that has stayed the same costs one stat and no drain.
// A directory further up the path renamed and made anew, or a symbolic link in the path pointed
// elsewhere, leaves the watch on the old directory, where it hears nothing of the new one; the
// path then names another file, and the load that follows checks the directory the watch was
// set on (device and inode) against the one the path names now, and sets the watch again where
// they differ. (Only a hard link could show the same file in the new directory, and the store
// must be none: a rename would give its other name the old content.)
// A write puts the document it wrote in the cache: the events of its own rename (the temporary
// file's name moved to the file's name, paired by the rename's cookie) are no change, any other
// event naming the file is.
//
// Where no watch can be had (no inotify, the watch limit reached, a directory the process may
// not read, a file that is a symbolic link), the stat alone decides. The change time is part of
// the stamp because no program can set it: an edit that puts the old modification time back
// still moves it. File systems stamp times from a coarse clock, though (a few milliseconds, up
// to two seconds on some), so two changes within one tick can leave the same times behind. Such
// a copy is only trusted once both its times lay more than kSettleTime before the moment its
// bytes were read; until then
// each read loads the file again, as git does with racily clean index entries, but parses it
// only when its bytes differ from the copy's.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "store/change_watch_posix.h"
#include "store/file_replace_posix.h"
#include "store/ini_document.h"
#include "store/profile_store.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::int64_t kSettleTime = 2'000'000'000;  // nanoseconds
constexpr std::size_t kCachedFileLimit = 16;
// IniDocument keeps 32-bit offsets.
constexpr off_t kLargestFile = 0xFFFFFFFF;

// Names and values arrive as the C strings of the Windows profile API would: up to the first NUL.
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
  std::int64_t changed = 0;   // the inode's change time, likewise

  FileStamp() = default;
  explicit FileStamp(const struct stat& status)
      : device(status.st_dev),
        inode(status.st_ino),
        size(status.st_size),
        modified(nanoseconds(status.st_mtim)),
        changed(nanoseconds(status.st_ctim)) {}

  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
  }
};

// Whether the copy of a file with `stamp` can be trusted on its stamp alone at `now`: its times
// lie more than kSettleTime back. A time later than `seen_at`, the moment the stamp was first
// seen (a file made under another time zone, a clock set back), counts as `seen_at`: any change
// from then on stamps the file with the time of the change, which differs from it, so such a
// file settles once it has been seen unchanged for as long as any other.
bool is_settled(const FileStamp& stamp, std::int64_t now, std::int64_t seen_at) {
  return now - std::min(stamp.modified, seen_at) > kSettleTime &&
         now - std::min(stamp.changed, seen_at) > kSettleTime;
}

std::atomic<std::uint64_t> file_loads{0};

FileKeeping keeping_of(const struct stat& status) {
  return FileKeeping{status.st_mode, status.st_uid, status.st_gid};
}

void report_unreadable(const GbkText& path) {
  report_problem(Problem::kStoreUnreadable,
                 txt_join({"cannot read ", path, ": ", last_system_error()}));
}

// The bytes of the regular file at `path` and its status, or nothing when it cannot be opened or
// read, or is not a regular file. A file that exists but cannot be read is reported.
struct FileBytes {
  GbkText bytes;
  struct stat status;
};
std::optional<FileBytes> read_file(const GbkText& path) {
  // O_NONBLOCK: should the path be swapped for a FIFO, the open must not wait for a writer.
  const UniqueFd opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!opened.valid()) {
    if (errno != ENOENT) report_unreadable(path);
    return std::nullopt;
  }
  const int fd = opened.get();
  FileBytes file{GbkText(), {}};
  if (::fstat(fd, &file.status) != 0) {
    report_unreadable(path);
    return std::nullopt;
  }
  if (!S_ISREG(file.status.st_mode)) return std::nullopt;
  if (file.status.st_size > kLargestFile) {
    errno = EFBIG;
    report_unreadable(path);
    return std::nullopt;
  }
  GbkText& bytes = file.bytes;
  bytes.resize(static_cast<std::size_t>(file.status.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file grew meanwhile
    const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      report_unreadable(path);
      return std::nullopt;
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return file;
}

// The parsed content of one file as it was when last read or written.
struct CachedFile {
  GbkText path;
  GbkText name;          // the last component of the path, as events name it
  int watch = -1;        // the watch of its directory; -1: the stat alone decides
  bool stale = false;    // an event named the file since
  bool settled = false;  // (without a watch) the stamp is trusted to change with the file
  IniDocument document;
  FileStamp stamp;
  std::int64_t seen_at = 0;  // when `stamp` was first seen (read or written)
  FileKeeping keeping;
  std::uint64_t last_use = 0;
};

// A write's own rename, as the watch reports it.
struct OwnRename {
  int watch;
  std::string_view temporary_name;
  std::string_view name;
};

}  // namespace

// The parsed files, most of the time one or two, the watch on their directories and the lock
// that every read and write of a profile file takes. Writes keep the lock from reading the file
// to renaming the new one into place, so two threads writing one file never lose each other's
// change.
class ProfileFiles::State {
 public:
  std::mutex& mutex() { return mutex_; }

  // Marks stale every cached file that a queued event names. REQUIRES: mutex() held.
  void apply_events(const OwnRename* own = nullptr) {
    bool own_cookie_seen = false;
    std::uint32_t own_cookie = 0;
    for (const ChangeWatch::Event& event : watch_.drain()) {
      if (event.mask & IN_Q_OVERFLOW) {
        mark_stale([](const CachedFile& file) { return file.watch >= 0; });
        continue;
      }
      if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // The directory itself went away or moved: its watch says nothing about the path now.
        mark_stale([&](const CachedFile& file) { return file.watch == event.watch; });
        if (event.mask & IN_MOVE_SELF) watch_.forget(event.watch);
        continue;
      }
      if (own != nullptr && event.watch == own->watch) {
        if ((event.mask & IN_MOVED_FROM) && event.name == own->temporary_name) {
          own_cookie_seen = true;
          own_cookie = event.cookie;
          continue;
        }
        if ((event.mask & IN_MOVED_TO) && own_cookie_seen && event.cookie == own_cookie &&
            event.name == own->name) {
          continue;
        }
      }
      mark_stale([&](const CachedFile& file) {
        return file.watch == event.watch && event.name == std::string_view(file.name);
      });
    }
  }

  // The content of the file at `path` as it is now, parsed at most once per version. `status`
  // is a fresh stat of the path. Nothing when the file cannot be read. REQUIRES: mutex() held,
  // apply_events() called since the last change of the cache.
  CachedFile* current(const GbkText& path, const struct stat& status) {
    CachedFile* cached = find(path);
    if (cached != nullptr && !cached->stale && cached->stamp == FileStamp(status) &&
        (cached->watch >= 0 || cached->settled)) {
      // The watch has heard of no change since the copy was read: once its times lie far enough
      // back, the copy has settled, and the stat alone will tell any later change.
      if (!cached->settled) {
        cached->settled = is_settled(cached->stamp, now_nanoseconds(), cached->seen_at);
      }
      cached->last_use = ++clock_;
      return cached;
    }
    return load(path);
  }

  // Arms the watch for the file at `path`: the watch of its directory, or -1 where the stat
  // alone must decide.
  int watch_for(const GbkText& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return -1;
    return watch_.watch(directory_of(path));
  }

  // After a successful write of `document` to the file at `path`: the cache holds it.
  // REQUIRES: mutex() held.
  void wrote(const GbkText& path, int watch, IniDocument document, const Replaced& replaced,
             std::int64_t written_at) {
    CachedFile* cached = find(path);
    if (cached == nullptr) {
      cached = &add(path);
    }
    cached->watch = watch;
    cached->stale = false;
    cached->document = std::move(document);
    cached->stamp = FileStamp(replaced.status);
    cached->seen_at = written_at;
    cached->settled = is_settled(cached->stamp, written_at, written_at);
    cached->keeping = keeping_of(replaced.status);
    cached->last_use = ++clock_;
    const OwnRename own{watch, replaced.temporary_name, cached->name};
    apply_events(&own);
  }

  const CachedFile* looked_up(const GbkText& path, Look look);

  CachedFile* find(const GbkText& path) {
    for (CachedFile& file : files_) {
      if (file.path == path) return &file;
    }
    return nullptr;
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
  template <class Predicate>
  void mark_stale(Predicate matches) {
    for (CachedFile& file : files_) {
      if (matches(file)) file.stale = true;
    }
  }

  CachedFile* load(const GbkText& path) {
    // The watch first: a change made while the file is read is then queued, and drops the copy
    // at the next drain.
    const int watch = watch_for(path);
    const std::int64_t read_at = now_nanoseconds();
    std::optional<FileBytes> file = read_file(path);
    file_loads.fetch_add(1, std::memory_order_relaxed);
    if (!file) {
      forget(path);
      return nullptr;
    }
    // Without a watch a young file is loaded again at every read, mostly unchanged (often just
    // written by us): its bytes are compared before they are parsed. With a watch a load follows
    // an event, and the bytes have most likely changed: they are parsed straight away.
    CachedFile* cached = find(path);
    if (cached == nullptr) {
      cached = &add(path);
      cached->document = IniDocument(std::move(file->bytes));
    } else if (watch >= 0 || cached->document.text() != file->bytes) {
      cached->document = IniDocument(std::move(file->bytes));
    }
    cached->watch = watch;
    cached->stale = false;
    const FileStamp stamp(file->status);
    if (!(cached->stamp == stamp) || cached->seen_at == 0) cached->seen_at = read_at;
    cached->stamp = stamp;
    cached->settled = is_settled(cached->stamp, read_at, cached->seen_at);
    cached->keeping = keeping_of(file->status);
    cached->last_use = ++clock_;
    return cached;
  }

  // A new entry for `path`, making room if the cache is full.
  CachedFile& add(const GbkText& path) {
    if (files_.size() == kCachedFileLimit) {
      auto oldest = files_.begin();
      for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (it->last_use < oldest->last_use) oldest = it;
      }
      files_.erase(oldest);
    }
    CachedFile& file = files_.emplace_back();
    file.path = path;
    file.name = make_text(file_name_of(path));
    return file;
  }

  std::mutex mutex_;
  ChangeWatch watch_;
  std::vector<CachedFile, TextAllocator<CachedFile>> files_;
  std::uint64_t clock_ = 0;
};

std::uint64_t profile_file_loads() { return file_loads.load(std::memory_order_relaxed); }

ProfileFiles::ProfileFiles() : state_(std::make_unique<State>()) {}
ProfileFiles::~ProfileFiles() = default;

// The file at `path` as `look` asks for it, or null when there is none. REQUIRES: the cache's
// mutex held.
const CachedFile* ProfileFiles::State::looked_up(const GbkText& path, Look look) {
  CachedFile* file = look == Look::kAsLastSeen ? find(path) : nullptr;
  if (file != nullptr && !file->stale) return file;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    // A file that comes back may reuse the inode number: no copy outlives its file.
    apply_events();
    forget(path);
    return nullptr;
  }
  // A settled copy is trusted on the stat alone: every change from now on moves the file's
  // change time past its stamp, or puts another file at the path. The watch's queue waits for
  // the next read that needs it.
  file = find(path);
  if (file != nullptr && !file->stale && file->settled && file->stamp == FileStamp(status)) {
    file->last_use = ++clock_;
    return file;
  }
  apply_events();
  return current(path, status);
}

GbkText ProfileFiles::read(const GbkText& path, std::string_view section, std::string_view key,
                           Look look) {
  if (path.empty()) return GbkText();
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const CachedFile* file = cache.looked_up(path, look);
  if (file == nullptr) return GbkText();
  const std::optional<std::string_view> value =
      file->document.find(up_to_nul(section), up_to_nul(key));
  return value ? make_text(value->substr(0, kProfileValueLimit)) : GbkText();
}

void ProfileFiles::read_each(const GbkText& path, std::string_view section,
                             const std::string_view* keys, GbkText* values, std::size_t count,
                             Look look) {
  for (std::size_t i = 0; i < count; ++i) values[i].clear();
  if (path.empty()) return;
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const CachedFile* file = cache.looked_up(path, look);
  if (file == nullptr) return;
  std::string_view names[IniDocument::kKeysAtOnce];
  std::optional<std::string_view> found[IniDocument::kKeysAtOnce];
  for (std::size_t first = 0; first < count; first += IniDocument::kKeysAtOnce) {
    const std::size_t part = std::min(count - first, IniDocument::kKeysAtOnce);
    for (std::size_t i = 0; i < part; ++i) names[i] = up_to_nul(keys[first + i]);
    file->document.find_each(up_to_nul(section), names, found, part);
    for (std::size_t i = 0; i < part; ++i) {
      if (found[i]) values[first + i] = make_text(found[i]->substr(0, kProfileValueLimit));
    }
  }
}

ProfileFiles::Found ProfileFiles::find_file(const GbkText& path) {
  if (path.empty()) return Found::kMissing;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? Found::kMissing : Found::kUnusable;
  }
  if (!S_ISREG(status.st_mode) || ::access(path.c_str(), R_OK) != 0) return Found::kUnusable;
  return Found::kFile;
}

bool ProfileFiles::write_would_lose_bytes(const GbkText&, std::string_view, std::string_view) {
  return false;  // IniDocument::set keeps the bytes after a NUL behind the new value
}

bool ProfileFiles::write(const GbkText& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  return write(path, section, {KeyValue{key, value}});
}

bool ProfileFiles::write(const GbkText& path, std::string_view section,
                         std::initializer_list<KeyValue> pairs) {
  if (path.empty()) return false;
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  cache.apply_events();

  IniDocument document;
  std::optional<FileKeeping> keeping;
  int watch = -1;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    // A file the process may not write stays as it is, as it would on Windows, even though
    // the rename below would get past its permission bits.
    if (!S_ISREG(status.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
    CachedFile* file = cache.current(path, status);
    if (file == nullptr) return false;
    // Changed in place: the cached copy is either what the write puts in the file or dropped.
    bool changed = false;
    for (const KeyValue& pair : pairs) {
      changed |= file->document.set(up_to_nul(section), up_to_nul(pair.key), up_to_nul(pair.value));
    }
    if (!changed) return true;  // the file already says so
    document = std::move(file->document);
    keeping = file->keeping;
    watch = file->watch;
    cache.forget(path);
  } else if (errno != ENOENT) {
    return false;
  } else {
    for (const KeyValue& pair : pairs) {
      document.set(up_to_nul(section), up_to_nul(pair.key), up_to_nul(pair.value));
    }
    // Armed before the file appears, so that an edit right after the write is seen.
    watch = cache.watch_for(path);
  }

  // A symbolic link stays a link: the file it leads to is the one replaced.
  const std::optional<GbkText> target = write_target(path);
  if (!target) return false;
  if (*target != path) watch = -1;

  const std::int64_t written_at = now_nanoseconds();
  const std::optional<Replaced> replaced = replace_file(*target, document.text(), keeping);
  if (!replaced) return false;
  cache.wrote(path, watch, std::move(document), *replaced, written_at);
  return true;
}

}  // namespace qunguan
