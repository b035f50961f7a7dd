// The profile store on Windows: the Windows profile API (WritePrivateProfileStringA and its kin)
// writes every byte of the file (through a copy moved over it, profile_write_win32), and the module
// reads what it needs from a copy of the file's bytes, parsed as the profile API parses them
// (IniDocument). A message reads a few values of two sections; the profile API would open, read and
// parse the whole file for each call.
//
// The copy is exact. Each read that looks at the file takes its stamp (FileStamp: size,
// creation, last-write and change times, one query of the path and no handle). A copy is used
// as it is while the stamp stays the one it was read with and
//  - it has settled: its last-write and change times lay more than kSettleTime before the
//    moment it was read (or before a later moment at which nothing had changed). From then on
//    any change moves the change time past the stamp: a write, times set back (the change time
//    is not among them), a rename of another file over it (a rename moves the renamed file's
//    change time), a deletion;
//  - or, while it is young, the change notification of its folder (FolderChanges), armed before
//    the file was read, has not fired. A file system stamps times from a coarse clock, so two
//    saves within one tick can leave the same stamp; the notification tells them apart.
// Otherwise the file is read again, and parsed only when its bytes differ from the copy's.
// Without a notification (a share that offers none) a young copy is therefore read again at each
// read. The notification is consulted only while the copy is young because a check of it is a
// round trip to Wine's server, many times the cost of the stamp; on Windows either is cheap.
//
// The module's own save puts the file as it is right after the save in the cache.
//
// The profile API keeps the last word on bytes that the copy cannot read as it does (see
// services_reading.h: a file that is not well-formed GBK, or has a byte-order mark; whenever the
// stamp of such a file moves they are made to drop what they kept of it, since they themselves
// read a file again only when its last-write time changes), on the
// section without a name (the lines before the first header, which IniDocument holds for
// nothing) and on a file that cannot be opened for reading and has no copy of the same stamp:
// such reads go to the profile API, as before there was a cache. A copy whose file cannot be read
// now (another program holds it without read sharing) is kept while the file's stamp stays the
// one it was read with.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "store/beside_store.h"
#include "store/file_stamp_win32.h"
#include "store/folder_changes_win32.h"
#include "store/ini_document.h"
#include "store/profile_services_win32.h"
#include "store/profile_store.h"
#include "store/profile_write_win32.h"
#include "store/services_reading.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::uint64_t kSettleTime = 2 * 10'000'000;  // two seconds, in FILETIME ticks
constexpr std::size_t kCachedFileLimit = 16;

// Names and values cross the profile API as C strings: up to the first NUL.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Whether every later change of the file will show in its stamp: its times lie far enough back
// at `now`. Never where the system gives no change time. A time later than `seen_at`, the moment
// the stamp was first seen (an archive made under another time zone, a clock set back), counts
// as `seen_at`: any change from then on stamps the file with the time of the change, which
// differs from it, so such a file settles once it has been seen unchanged as long as any other.
bool is_settled(const FileStamp& stamp, std::uint64_t now, std::uint64_t seen_at) {
  const std::uint64_t written = std::min(stamp.written, seen_at);
  const std::uint64_t changed = std::min(stamp.changed, seen_at);
  return stamp.changed != 0 && now > written && now - written > kSettleTime && now > changed &&
         now - changed > kSettleTime;
}

std::atomic<std::uint64_t> file_loads{0};

// What the cache knows of one file.
struct CachedFile {
  explicit CachedFile(const GbkText& file_path) : path(file_path), stamped(file_path) {}

  GbkText path;
  StampedPath stamped;
  int watch = -1;            // the notification of its folder; -1: none
  bool stale = false;        // the notification has fired since the file was read
  bool exists = false;       // there was a file at the path
  bool by_services = false;  // its bytes are read through the profile API
  bool settled = false;      // its stamp will change with it
  FileStamp stamp;
  std::uint64_t seen_at = 0;  // when `stamp` was first seen
  IniDocument document;  // the file's bytes, parsed, when it exists and is not read by_services
  std::uint64_t last_use = 0;
};

// Whether the copy of a file holds a NUL byte, which a write through the profile API would cut off
// with everything after it on its line.
bool holds_nul(const CachedFile* file) {
  return file != nullptr && file->exists && !file->by_services &&
         file->document.text().find('\0') != std::string::npos;
}

}  // namespace

// The copies of the files read, most of the time one, the notifications of their folders, and
// the lock that every read and write takes: a lookup in a document fills in its index, and a
// write's update of the cache must not interleave with a read of it.
class ProfileFiles::State {
 public:
  std::mutex& mutex() { return mutex_; }
  ProfileServices& services() { return services_; }

  // The file at `path` as `look` asks for it; null when it cannot be read (then the profile API
  // answers). REQUIRES: mutex() held.
  const CachedFile* current(const GbkText& path, Look look) {
    CachedFile* file = find(path);
    if (file == nullptr) return refresh(add(path));
    file->last_use = ++clock_;
    if (file->stale) return refresh(*file);
    if (look == Look::kAsLastSeen) return file;
    FileStamp now_stamp;
    const FileFound found = file->stamped.stamp(now_stamp);
    if (found == FileFound::kMissing && !file->exists) return file;
    if (found != FileFound::kFile || !file->exists || now_stamp != file->stamp) {
      return refresh(*file);
    }
    if (file->settled) return file;
    if (file->watch < 0) return refresh(*file);
    if (changes_.changed(file->watch)) {
      mark_stale(file->watch);
      return refresh(*file);
    }
    // Young, and the notification has not fired since the copy was read: the copy is the file
    // as it is now, and settles once its times lie far enough back.
    file->settled = is_settled(file->stamp, file_time_now(), file->seen_at);
    if (file->settled) release_unneeded(file->watch);
    return file;
  }

  // After a save of the file at `path` (whether or not it succeeded): the cache takes the file
  // as it is now. REQUIRES: mutex() held.
  void saved(const GbkText& path) {
    CachedFile* file = find(path);
    if (file == nullptr) {
      refresh(add(path));
      return;
    }
    refresh(*file);
  }

 private:
  static GbkText folder_of(const GbkText& path) {
    const std::size_t start = name_start(path);
    if (start == 0) return make_text(".");
    // A root ("C:\\", "\\") keeps its backslash; any other folder loses it.
    const bool root = start == 1 || path[start - 2] == ':';
    return make_text(std::string_view(path).substr(0, root ? start : start - 1));
  }

  CachedFile* find(const GbkText& path) {
    for (CachedFile& file : files_) {
      if (file.path == path) return &file;
    }
    return nullptr;
  }

  // A folder's notification is kept armed only while a copy of a file in it is young: settled
  // copies and missing files are told by their stamps alone. A host that runs for days then
  // holds no handle of its folder and no read of it under way once its store has settled. (Under
  // Wine's 32-bit loader emulated by qemu-i386, a thread that ends while such a read is under way
  // takes the process down: the nickname lookup's worker did, right after the load.)
  void release_unneeded(int watch) {
    if (watch < 0) return;
    for (const CachedFile& file : files_) {
      if (file.watch == watch && file.exists && !file.settled) return;
    }
    changes_.release(watch);
  }

  void mark_stale(int watch) {
    for (CachedFile& file : files_) {
      if (file.watch == watch) file.stale = true;
    }
  }

  // Reads the file of `file` again; null (and the entry gone) when it cannot be read.
  CachedFile* refresh(CachedFile& file) {
    // The notification first, then the stamp, then the bytes: a change made from here on fires
    // the notification again or shows in the stamp at the next read.
    // A notification already pending is taken now: it tells of nothing that this read misses.
    file.watch = changes_.watch(folder_of(file.path));
    if (file.watch >= 0 && changes_.changed(file.watch)) mark_stale(file.watch);
    file.stale = false;
    const std::uint64_t read_at = file_time_now();
    FileStamp stamp;
    FileFound found = file.stamped.stamp(stamp);
    GbkText bytes;
    if (found == FileFound::kFile) {
      found = read_whole_file(file.path, bytes);
      file_loads.fetch_add(1, std::memory_order_relaxed);
      // Another program holds the file without read sharing (or this process may no longer read
      // it), but its stamp is the one the copy was read with: the copy is still the file. A
      // failed save or a holder must not make the module forget what the file says.
      if (found == FileFound::kFailed && file.exists && stamp == file.stamp) return &file;
    }
    if (found == FileFound::kFailed) {
      const GbkText path = file.path;  // the entry goes, and its path with it
      forget(path);
      return nullptr;
    }
    if (found == FileFound::kMissing) {
      file.exists = false;
      file.by_services = false;
      file.settled = false;
      file.stamp = FileStamp();
      file.document = IniDocument();
      release_unneeded(file.watch);
      return &file;
    }
    const bool new_stamp = !file.exists || stamp != file.stamp;
    // Parsed again only when the bytes differ from the copy's.
    if (!file.exists || file.by_services || file.document.text() != bytes) {
      file.by_services = !services_read_as_is(bytes);
      file.document = file.by_services ? IniDocument() : IniDocument(std::move(bytes));
    }
    // A file read through the profile API whose stamp moved (the change time, say) while its
    // last-write time may have stayed: the profile API could answer from what it kept of an
    // older version. It reads it again.
    if (file.by_services && new_stamp) services_.forget(file.path);
    if (!file.exists || stamp != file.stamp || file.seen_at == 0) file.seen_at = read_at;
    file.exists = true;
    file.stamp = stamp;
    file.settled = is_settled(stamp, read_at, file.seen_at);
    if (file.settled) release_unneeded(file.watch);
    return &file;
  }

  void forget(const GbkText& path) {
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [&](const CachedFile& file) { return file.path == path; }),
                 files_.end());
  }

  // A new entry for `path`, making room if the cache is full.
  CachedFile& add(const GbkText& path) {
    if (files_.size() == kCachedFileLimit) {
      files_.erase(std::min_element(
          files_.begin(), files_.end(),
          [](const CachedFile& a, const CachedFile& b) { return a.last_use < b.last_use; }));
    }
    CachedFile& file = files_.emplace_back(path);
    file.last_use = ++clock_;
    return file;
  }

  std::mutex mutex_;
  FolderChanges changes_;
  ProfileServices services_;
  // Entries hold references to nothing outside: a vector that moves them as it grows is safe.
  std::vector<CachedFile, TextAllocator<CachedFile>> files_;
  std::uint64_t clock_ = 0;
};

std::uint64_t profile_file_loads() { return file_loads.load(std::memory_order_relaxed); }

ProfileFiles::ProfileFiles() : state_(std::make_unique<State>()) {}
ProfileFiles::~ProfileFiles() = default;

GbkText ProfileFiles::read(const GbkText& path, std::string_view section, std::string_view key,
                           Look look) {
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const CachedFile* file =
      path.empty() || services_nameless_section(section) ? nullptr : cache.current(path, look);
  if (file == nullptr || file->by_services) return cache.services().read(path, section, key);
  if (!file->exists) return GbkText();
  const std::optional<std::string_view> value =
      file->document.find(up_to_nul(section), up_to_nul(key));
  return value ? make_text(services_cut(*value)) : GbkText();
}

void ProfileFiles::read_each(const GbkText& path, std::string_view section,
                             const std::string_view* keys, GbkText* values, std::size_t count,
                             Look look) {
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const CachedFile* file =
      path.empty() || services_nameless_section(section) ? nullptr : cache.current(path, look);
  if (file == nullptr || file->by_services) {
    cache.services().read_each(path, section, keys, values, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) values[i].clear();
  if (!file->exists) return;
  std::string_view names[IniDocument::kKeysAtOnce];
  std::optional<std::string_view> found[IniDocument::kKeysAtOnce];
  for (std::size_t first = 0; first < count; first += IniDocument::kKeysAtOnce) {
    const std::size_t part = std::min(count - first, IniDocument::kKeysAtOnce);
    for (std::size_t i = 0; i < part; ++i) names[i] = up_to_nul(keys[first + i]);
    file->document.find_each(up_to_nul(section), names, found, part);
    for (std::size_t i = 0; i < part; ++i) {
      if (found[i]) values[first + i] = make_text(services_cut(*found[i]));
    }
  }
}

ProfileFiles::Found ProfileFiles::find_file(const GbkText& path) {
  if (path.empty()) return Found::kMissing;
  FileStamp stamp;
  switch (StampedPath(path).stamp(stamp)) {
    case FileFound::kFile:
      return Found::kFile;
    case FileFound::kMissing:
      return Found::kMissing;
    case FileFound::kFailed:
      break;
  }
  return Found::kUnusable;
}

bool ProfileFiles::write_would_lose_bytes(const GbkText& path, std::string_view /*section*/,
                                          std::string_view /*key*/) {
  if (path.empty()) return false;
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  const CachedFile* file = cache.current(path, Look::kAgain);
  return holds_nul(file);
}

bool ProfileFiles::write(const GbkText& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  return write(path, section, {KeyValue{key, value}});
}

bool ProfileFiles::write(const GbkText& path, std::string_view section,
                         std::initializer_list<KeyValue> pairs) {
  // The profile API writes the whole file again, each line cut at its first NUL: bytes that a
  // person wrote after a NUL, in any line, would be lost. A save is refused while the file holds
  // one (the command says so, and why).
  if (!path.empty()) {
    State& cache = *state_;
    const std::lock_guard<std::mutex> lock(cache.mutex());
    if (holds_nul(cache.current(path, Look::kAgain))) return false;
  }
  // The write itself takes no lock of the cache: it may wait up to half a second for another
  // program to let go of the file, and reads meanwhile answer from the file as it was (it is
  // only ever replaced whole). Writes of one store are serialised by the store's locks.
  const bool written = write_through_copy(path, section, pairs);
  if (!path.empty()) {
    State& cache = *state_;
    const std::lock_guard<std::mutex> lock(cache.mutex());
    cache.saved(path);
  }
  return written;
}

}  // namespace qunguan
