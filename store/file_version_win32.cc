/*
 * Opens a file once with every kind of sharing and takes its identity, size and times from
 * GetFileInformationByHandle. It reads the file's bytes only when asked, and only when that
 * version differs from the one given. OpenFile closes the handle on every return path.
 */
#include "store/file_version_win32.h"

#include <windows.h>

namespace qunguan {
namespace {

std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A handle that is closed when it goes out of scope.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle) : handle_(handle) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

FileLook look_at_file(const GbkText& path, BytesWanted bytes) {
  // Starts as kFailed, so every early return below reports failure unless it sets otherwise.
  FileLook look;
  const OpenFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    look.found = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                     ? FileLook::Found::kMissing
                     : FileLook::Found::kFailed;
    return look;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // A nonzero high size word means 4 GiB or more. That, a folder or a failed query returns kFailed
  // with an empty version.
  if (!::GetFileInformationByHandle(file.get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      information.nFileSizeHigh != 0) {
    return look;
  }
  look.version.volume = information.dwVolumeSerialNumber;
  look.version.index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  look.version.size = information.nFileSizeLow;
  look.version.created = ticks(information.ftCreationTime);
  look.version.written = ticks(information.ftLastWriteTime);
  // When `unless` equals the version, the look is kFile with empty bytes, and the caller keeps the
  // bytes it read for that version.
  if (bytes.wanted && (bytes.unless == nullptr || *bytes.unless != look.version)) {
    // One byte more than the size, so that a file that grew meanwhile is read to its end.
    GbkText& read = look.bytes;
    read.resize(static_cast<std::size_t>(information.nFileSizeLow) + 1);
    std::size_t filled = 0;
    for (;;) {
      if (filled == read.size()) read.resize(read.size() * 2);
      const std::size_t want = read.size() - filled;
      DWORD count = 0;
      if (!::ReadFile(file.get(), read.data() + filled,
                      static_cast<DWORD>(want > 0x40000000 ? 0x40000000 : want), &count, nullptr)) {
        // The version stays filled in, but the result is kFailed and the bytes are empty.
        look.bytes.clear();
        return look;  // kFailed
      }
      if (count == 0) break;
      filled += count;
    }
    read.resize(filled);
  }
  look.found = FileLook::Found::kFile;
  return look;
}

std::uint64_t file_time_now() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return ticks(now);
}

}  // namespace qunguan
