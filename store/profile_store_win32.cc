// The profile store on Windows: the system's private-profile services write every byte of the
// file (through a copy moved over it, profile_write_win32), and the module reads what it needs
// from a copy of the file's bytes, parsed as the services parse them (IniDocument). A message
// reads a few values of two sections; the services would open, read and parse the whole file for
// each call.
//
// The copy is exact. A change notification on the file's folder (FolderChanges) is armed before
// the file is first read; while it has not fired, nothing in the folder has changed and the copy
// is used as it is, for the cost of one check of the notification. When it fires it is armed
// again, and the file is looked at: another file at the path (a rename over it, a deletion and
// a new file, a second host's save), another size or other times, and the file is read and
// parsed again; the same version, and its bytes are read and compared with the copy all the same,
// since a save may keep size and times (a tick of a coarse clock, times set back) and the
// notification may have been for it. A change made while the file is read fires the armed
// notification again, so it is seen at the next read.
//
// Where no notification can be had (a network share that offers none), every read looks at the
// file's version. A copy whose last-write time lay more than kSettleTime before the moment it was
// read is trusted while the version stays the same; a younger one is read again at each read and
// parsed only when its bytes differ, because two saves within one tick of the file system's clock
// can leave the same times behind.
//
// The module's own save puts the file as it is right after the save in the cache, the
// notification armed again before it is read, so that the save costs the next message nothing.
//
// The services keep the last word on bytes that the copy cannot read as they do (see
// services_reading.h: a file that is not well-formed GBK, or has a byte-order mark), on the
// section without a name (the lines before the first header, which IniDocument holds for
// nothing) and on a file that cannot be opened for reading: such a file is read through the
// services, as before there was a cache, until a version of it can be read from its bytes again.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "store/beside_store.h"
#include "store/file_version_win32.h"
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

// Names and values cross the services as C strings: up to the first NUL.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

bool is_settled(const FileVersion& version, std::uint64_t read_at) {
  return read_at > version.written && read_at - version.written > kSettleTime &&
         read_at > version.created && read_at - version.created > kSettleTime;
}

// What the cache knows of one file.
struct CachedFile {
  GbkText path;
  int watch = -1;            // the notification of its folder; -1: each read looks at the version
  bool stale = false;        // the notification has fired since the file was looked at
  bool exists = false;       // there was a file at the path
  bool by_services = false;  // its bytes are read through the services
  bool settled = false;      // (without a notification) the version is trusted to change with it
  FileVersion version;
  IniDocument document;  // the file's bytes, parsed, when it exists and is not read by_services
  std::uint64_t last_use = 0;
};

}  // namespace

// The copies of the files read, most of the time one, the notifications of their folders, and
// the lock that every read and write takes: a lookup in a document fills in its index, and a
// write's update of the cache must not interleave with a read of it.
class ProfileFiles::State {
 public:
  std::mutex& mutex() { return mutex_; }
  ProfileServices& services() { return services_; }

  // The file at `path` as `look` asks for it; null when it cannot be read (then the services
  // answer). REQUIRES: mutex() held.
  const CachedFile* current(const GbkText& path, Look look) {
    CachedFile* file = find(path);
    if (file != nullptr) {
      file->last_use = ++clock_;
      if (file->watch >= 0 && changes_.changed(file->watch)) mark_stale(file->watch);
      if (look == Look::kAsLastSeen && !file->stale) return file;
      if (file->watch >= 0 && !file->stale) return file;
    }
    return refresh(path, file);
  }

  // After a save of the file at `path` (whether or not it succeeded): the cache takes the file
  // as it is now. REQUIRES: mutex() held.
  void saved(const GbkText& path) {
    CachedFile* file = find(path);
    if (file != nullptr && file->watch >= 0 && changes_.changed(file->watch)) {
      mark_stale(file->watch);
    }
    refresh(path, file);
  }

  // Arms the notification of the folder of `path` ahead of a save, so that the save itself is
  // told. REQUIRES: mutex() held.
  void watch_folder_of(const GbkText& path) { changes_.watch(folder_of(path)); }

 private:
  static GbkText folder_of(const GbkText& path) {
    const std::size_t start = name_start(path);
    if (start == 0) return make_text(".");
    // A root ("C:\", "\") keeps its backslash; any other folder loses it.
    const bool root = start == 1 || path[start - 2] == ':';
    return make_text(std::string_view(path).substr(0, root ? start : start - 1));
  }

  CachedFile* find(const GbkText& path) {
    for (CachedFile& file : files_) {
      if (file.path == path) return &file;
    }
    return nullptr;
  }

  void mark_stale(int watch) {
    for (CachedFile& file : files_) {
      if (file.watch == watch) file.stale = true;
    }
  }

  // Looks at the file at `path` and brings `file` (its entry, or null for none yet) up to date.
  CachedFile* refresh(const GbkText& path, CachedFile* file) {
    // The notification first: a change made from here on fires it again.
    const int watch = changes_.watch(folder_of(path));
    const std::uint64_t read_at = file_time_now();
    // The bytes are read, and compared with the copy, unless the version alone may tell: without
    // a notification, of a settled copy. A notification may have been for a save that kept the
    // version, and a young version may hide a second save within the same tick.
    const bool trust_same_version =
        file != nullptr && file->exists && !file->stale && watch < 0 && file->settled;
    BytesWanted wanted{true, nullptr};
    if (trust_same_version) wanted.unless = &file->version;
    FileLook look = look_at_file(path, wanted);
    if (look.found == FileLook::Found::kFailed) {
      forget(path);
      return nullptr;
    }
    if (file == nullptr) file = &add(path);
    file->watch = watch;
    file->stale = false;
    file->last_use = ++clock_;
    if (look.found == FileLook::Found::kMissing) {
      file->exists = false;
      file->by_services = false;
      file->document = IniDocument();
      file->version = FileVersion();
      return file;
    }
    const bool unchanged_version = file->exists && file->version == look.version;
    if (!(trust_same_version && unchanged_version)) {
      // Parsed again only when the bytes differ from the copy's.
      if (!file->exists || file->by_services || file->document.text() != look.bytes) {
        file->by_services = !services_read_as_is(look.bytes);
        file->document = file->by_services ? IniDocument() : IniDocument(std::move(look.bytes));
      }
    }
    file->exists = true;
    file->version = look.version;
    file->settled = is_settled(look.version, read_at);
    return file;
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
    CachedFile& file = files_.emplace_back();
    file.path = path;
    return file;
  }

  std::mutex mutex_;
  FolderChanges changes_;
  ProfileServices services_;
  // Entries hold references to nothing outside: a vector that moves them as it grows is safe.
  std::vector<CachedFile, TextAllocator<CachedFile>> files_;
  std::uint64_t clock_ = 0;
};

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

bool ProfileFiles::write(const GbkText& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  return write(path, section, {KeyValue{key, value}});
}

bool ProfileFiles::write(const GbkText& path, std::string_view section,
                         std::initializer_list<KeyValue> pairs) {
  State& cache = *state_;
  const std::lock_guard<std::mutex> lock(cache.mutex());
  if (!path.empty()) cache.watch_folder_of(path);
  const bool written = write_through_copy(path, section, pairs);
  if (!path.empty()) cache.saved(path);
  return written;
}

}  // namespace qunguan
