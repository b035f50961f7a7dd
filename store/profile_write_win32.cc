// Writes of profile files on Windows: the Windows profile API (WritePrivateProfileStringA and its
// kin) decides every byte of the file, but it never writes the live file. That API rewrites a file
// whole and in place, so a host killed in the middle of a write (and a host shares its process with
// other people's plug-ins) could leave 群管.ini cut short or empty. A write therefore goes to a
// copy:
//  1. the live file is opened for writing (a file the process may not write, or one marked
//     read-only, stays as it is, as it would without the copy; one that another program holds
//     without write sharing is waited for as in step 3, and then the save fails) and its bytes
//     are copied to a new temporary file beside it, "群管.ini.<16 hexadecimal digits>.tmp", created
//     with CREATE_NEW;
//  2. WritePrivateProfileStringA applies the change to the copy, WritePrivateProfileStringA
//     (NULL, NULL, NULL, copy) flushes whatever the profile API keeps of it, and FlushFileBuffers
//     puts its bytes on the disk;
//  3. MoveFileExA(copy, live, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) puts the copy
//     in place of the live file.
// A failure at any step removes the copy and leaves the live file as it was. A crash leaves the
// old or the new file, and at worst a temporary file that remove_stale_temporary_files removes.
// One exception: while another program holds the live file open without delete sharing (a
// reader, a virus scanner, an indexer, a backup tool) it cannot be replaced. The move is then
// tried again for at most half a second (ReplaceRetry), and a hold that lasts longer gets the
// change written into the live file in place by WritePrivateProfileStringA, as the profile API
// always do, and reported on the diagnostic channel: a save that is not atomic beats a lost one.
#include "store/profile_write_win32.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/diagnostics.h"
#include "base/unique_handle_win32.h"
#include "store/beside_store.h"
#include "store/replace_retry.h"
#include "store/store_lock.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomDigits = 16;

static_assert(held_open_error::kAccessDenied == ERROR_ACCESS_DENIED &&
              held_open_error::kSharingViolation == ERROR_SHARING_VIOLATION &&
              held_open_error::kLockViolation == ERROR_LOCK_VIOLATION &&
              held_open_error::kUserMappedFile == ERROR_USER_MAPPED_FILE);

// 16 hexadecimal digits that differ between processes, threads and calls. CREATE_NEW catches
// the rare name that exists all the same, so they need not be unpredictable.
std::string random_digits() {
  static std::uint64_t calls = 0;
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  std::uint64_t x = static_cast<std::uint64_t>(counter.QuadPart) ^
                    (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                    (static_cast<std::uint64_t>(::GetCurrentThreadId()) << 16) ^
                    (++calls * 0x9E3779B97F4A7C15ULL);
  // splitmix64's finaliser spreads the bits of the inputs over all 64.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  x ^= x >> 31;
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(x));
  return digits;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether `name` is one of the temporary files of the store named `store_name`.
bool is_temporary_name(std::string_view name, std::string_view store_name) {
  if (name.size() != store_name.size() + 1 + kRandomDigits + kTemporaryEnd.size()) return false;
  if (name.substr(0, store_name.size()) != store_name || name[store_name.size()] != '.') {
    return false;
  }
  const std::string_view digits = name.substr(store_name.size() + 1, kRandomDigits);
  for (char c : digits) {
    if (!is_hex_digit(c)) return false;
  }
  return name.substr(name.size() - kTemporaryEnd.size()) == kTemporaryEnd;
}

// Removes a temporary file unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(GbkText path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::DeleteFileA(path_.c_str());
  }
  const GbkText& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  GbkText path_;
};

bool copy_bytes(HANDLE from, HANDLE to) {
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(from, buffer, sizeof buffer, &read, nullptr)) return false;
    if (read == 0) return true;
    DWORD written = 0;
    if (!::WriteFile(to, buffer, read, &written, nullptr) || written != read) return false;
  }
}

// Makes the copy's last-write time later than the live file's. The profile API of some systems
// (Wine's among them) keeps a parsed file for as long as its last-write time stays the same, and
// two versions written within one tick of a coarse file-system clock would otherwise look alike,
// so a read after the replacement could be answered from the old version.
bool stamp_later_than(HANDLE file, const FILETIME& before) {
  FILETIME written{};
  if (!::GetFileTime(file, nullptr, nullptr, &written)) return false;
  if (::CompareFileTime(&written, &before) > 0) return true;
  ULARGE_INTEGER later{};
  later.LowPart = before.dwLowDateTime;
  later.HighPart = before.dwHighDateTime;
  later.QuadPart += 1;
  written.dwLowDateTime = later.LowPart;
  written.dwHighDateTime = later.HighPart;
  return ::SetFileTime(file, nullptr, nullptr, &written) != 0;
}

// Writes the change into the live file at `path` through the profile API, as it always does, after
// the copy could not be moved over it (another program held it open); says so on the
// diagnostic channel. Called right after the failed move, whose error it reports.
// Several keys are written one after the other: in place, the profile API gives no single save.
bool write_in_place(const GbkText& path, const GbkText& section,
                    std::initializer_list<ProfileFiles::KeyValue> pairs) {
  const std::string held_because = last_system_error();
  bool written = true;
  for (const ProfileFiles::KeyValue& pair : pairs) {
    const GbkText key = make_text(pair.key);
    const GbkText value = make_text(pair.value);
    written = written && ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                                      path.c_str()) != 0;
  }
  if (written) ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  report_problem(Problem::kStoreInPlace,
                 std::string(written ? "store written in place" : "store not written") +
                     ", not through a copy: another program holds it open for more than " +
                     std::to_string(ReplaceRetry::kMaxWait.count()) + " ms: " + std::string(path) +
                     ": " + held_because);
  return written;
}

}  // namespace

bool write_through_copy(const GbkText& path, std::string_view section,
                        std::initializer_list<ProfileFiles::KeyValue> pairs) {
  const GbkText section_name = make_text(section);

  // The live file, opened for writing as the profile API would open it: a read-only file, or one
  // the process may not write, fails here. A missing file is made from the empty copy.
  // Another program that holds it without write sharing (an editor, a backup tool) is waited
  // for as a held replace is (ReplaceRetry), then the save fails.
  UniqueHandle live(INVALID_HANDLE_VALUE);
  ReplaceRetry open_retry;
  for (;;) {
    live.reset(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (live.valid()) break;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) break;
    if (open_retry.after_open_failure(error) != ReplaceRetry::Next::kRetry) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(static_cast<DWORD>(open_retry.pause().count()));
  }
  const bool existed = live.valid();
  FILETIME live_written{};
  if (existed && !::GetFileTime(live.get(), nullptr, nullptr, &live_written)) return false;
  const DWORD live_attributes = existed ? ::GetFileAttributesA(path.c_str()) : 0;
  // The read-only mark is checked as well: a process with the rights to get past it (under
  // Wine, one running as root) must still leave such a file alone.
  if (existed && live_attributes != INVALID_FILE_ATTRIBUTES &&
      (live_attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;
  }

  std::optional<TemporaryFile> temporary;
  std::optional<UniqueHandle> copy;
  const GbkText prefix = txt_join({path, "."});
  for (int attempt = 0; attempt < 100 && !copy; ++attempt) {
    GbkText candidate = txt_join({prefix, random_digits(), kTemporaryEnd});
    const HANDLE created = ::CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      temporary.emplace(std::move(candidate));
      copy.emplace(created);
    } else if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  if (!copy) return false;
  if (existed && !copy_bytes(live.get(), copy->get())) return false;
  if (!copy->close() || !live.close()) return false;

  for (const ProfileFiles::KeyValue& pair : pairs) {
    // Never a null value: that would delete the key instead of storing the empty text.
    const GbkText key_name = make_text(pair.key);
    const GbkText value_text = make_text(pair.value);
    if (!::WritePrivateProfileStringA(section_name.c_str(), key_name.c_str(), value_text.c_str(),
                                      temporary->path().c_str())) {
      return false;
    }
  }
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, temporary->path().c_str());

  UniqueHandle written(::CreateFileA(temporary->path().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!written.valid()) return false;
  if (existed && !stamp_later_than(written.get(), live_written)) return false;
  if (!::FlushFileBuffers(written.get()) || !written.close()) return false;
  // The live file's hidden, system and archive marks carry over to the new one.
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (existed && live_attributes != INVALID_FILE_ATTRIBUTES &&
      (live_attributes & kKeptAttributes) != 0) {
    ::SetFileAttributesA(temporary->path().c_str(), live_attributes & kKeptAttributes);
  }

  ReplaceRetry retry;
  while (!::MoveFileExA(temporary->path().c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    switch (retry.after_failure(::GetLastError())) {
      case ReplaceRetry::Next::kRetry:
        ::Sleep(static_cast<DWORD>(retry.pause().count()));
        break;
      case ReplaceRetry::Next::kWriteInPlace:
        return write_in_place(path, section_name, pairs);
      case ReplaceRetry::Next::kFail:
        return false;
    }
  }
  temporary->keep();
  return true;
}

void remove_stale_temporary_files(const GbkText& store_path) {
  // Every write holds the store lock while its temporary file exists. Holding it here means
  // that no other process is in the middle of a write; when another one holds it, the files
  // are left for the next start. The lock is a range lock on the lock file itself, so a host
  // that reaches this folder by another path is seen holding it too.
  const StoreLock lock(store_path, StoreLock::Wait::kNo);
  if (!lock.held()) return;
  const std::size_t start = name_start(store_path);
  const std::string_view folder = std::string_view(store_path).substr(0, start);
  const std::string_view store_name = std::string_view(store_path).substr(start);
  const GbkText pattern = txt_join({folder, store_name, ".*", kTemporaryEnd});
  WIN32_FIND_DATAA found{};
  const UniqueFindHandle search(::FindFirstFileA(pattern.c_str(), &found));
  if (!search.valid()) return;
  do {
    // The pattern may also match through short (8.3) names: check the long name exactly.
    if (is_temporary_name(found.cFileName, store_name)) {
      ::DeleteFileA(txt_join({folder, found.cFileName}).c_str());
    }
  } while (::FindNextFileA(search.get(), &found));
}

}  // namespace qunguan
