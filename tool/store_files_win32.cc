/*
 * Windows file operations for the write-back. write_new does the work of both create_new, where
 * CREATE_NEW fails on an existing file, and replace, whose temporary file is opened with
 * CREATE_ALWAYS and then moved over the store. Reads open the file for shared access and collect
 * it in 64 KiB blocks. platform_store_files hands out one function-local static instance.
 */
#include <windows.h>

#include "base/unique_handle_win32.h"
#include "tool/store_write_back.h"

namespace hostsim {
namespace {

// Writes a new file with the bytes and flushes it to the disk; with `exclusive`, fails when the
// file exists.
bool write_new(const std::string& path, std::string_view bytes, bool exclusive) {
  // Share mode 0: while the file is being written, no other handle can open it.
  qunguan::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                           exclusive ? CREATE_NEW : CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the bytes go out in blocks of at most 1 GiB; a 2.5 GiB
    // result takes three calls.
    const DWORD chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    // A call that writes nothing counts as a failure, so the loop cannot spin without making
    // progress.
    ok = ::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) != 0 && written > 0;
    bytes.remove_prefix(written);
  }
  ok = ok && ::FlushFileBuffers(file.get()) != 0;
  file.close();  // before the delete: an open file is not deleted
  if (!ok) ::DeleteFileA(path.c_str());
  return ok;
}

class Win32StoreFiles final : public StoreFiles {
 public:
  std::optional<std::string> read(const std::string& path) override {
    const qunguan::UniqueHandle file(::CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    bool ok = true;
    // At the end of the file ReadFile succeeds with read == 0, which ends the loop; a failed call
    // leaves ok false.
    while ((ok = ::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) {
      bytes.append(buffer, read);
    }
    if (!ok) return std::nullopt;
    return bytes;
  }

  bool replace(const std::string& path, std::string_view bytes) override {
    // For process 1234 the temporary is "<store>.qunguan-host.1234.tmp"; CREATE_ALWAYS overwrites
    // a leftover of the same name.
    const std::string temporary =
        path + ".qunguan-host." + std::to_string(::GetCurrentProcessId()) + ".tmp";
    if (!write_new(temporary, bytes, false)) return false;
    // On failure the temporary is deleted, so nothing is left beside the store.
    if (!::MoveFileExA(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ::DeleteFileA(temporary.c_str());
      return false;
    }
    return true;
  }

  bool create_new(const std::string& path, std::string_view bytes) override {
    return write_new(path, bytes, true);
  }
};

}  // namespace

StoreFiles& platform_store_files() {
  static Win32StoreFiles files;
  return files;
}

}  // namespace hostsim
