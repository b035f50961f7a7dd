/*
 * Provides the record's file services with the Windows ANSI file functions, joining folder and
 * name with '\'. Appends make the folder if needed and open with OPEN_ALWAYS and FILE_APPEND_DATA,
 * so each WriteFile lands at the end. A file that is empty at open gets the header in the same
 * write. The readers loop over a 64 KiB buffer. The listing drops every entry marked as a
 * directory.
 */
#include <windows.h>

#include "base/diagnostics.h"
#include "base/unique_handle_win32.h"
#include "record/record_file.h"

namespace qunguan {
namespace {

std::string path_of(const GbkText& folder, std::string_view name) {
  std::string path(folder);
  path += '\\';
  path += name;
  return path;
}

}  // namespace

const char* const kRecordFolderName = "群管日志";  // GBK, as every narrow literal here

std::optional<std::string> append_record(const GbkText& folder, std::string_view name,
                                         std::string_view header, std::string_view line) {
  // ERROR_ALREADY_EXISTS is accepted. If a file holds that name, CreateFileA below fails and its
  // error is returned.
  if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return last_system_error();
  }
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file, as one
  // piece, whatever another process appended meanwhile.
  const UniqueHandle file(::CreateFileA(path_of(folder, name).c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_system_error();
  std::string bytes;
  LARGE_INTEGER size{};
  // If the size cannot be read, the line goes out without a header.
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) bytes = header;
  bytes += line;
  std::optional<std::string> failure;
  DWORD written = 0;
  // One WriteFile with no retry. A partial write is reported with both byte counts.
  if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    failure = last_system_error();
  } else if (written != bytes.size()) {
    failure = "short write (" + std::to_string(written) + " of " + std::to_string(bytes.size()) +
              " bytes)";
  }
  return failure;
}

std::optional<std::string> read_record(const GbkText& folder, std::string_view name) {
  const UniqueHandle file(::CreateFileA(path_of(folder, name).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  bool ok = true;
  // For a synchronous handle, ReadFile succeeding with n == 0 marks the end of the file and ends
  // the loop with ok still true. A failing ReadFile ends it with ok false, and the partial bytes
  // are dropped.
  while ((ok = ::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) != 0) && n > 0) {
    bytes.append(buffer, n);
  }
  if (!ok) return std::nullopt;
  return bytes;
}

bool read_record_chunks(const GbkText& folder, std::string_view name,
                        const std::function<void(std::string_view)>& chunk) {
  const UniqueHandle file(::CreateFileA(path_of(folder, name).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  char buffer[65536];
  DWORD n = 0;
  bool ok = true;
  // Chunks handed over before a failing read stand, and the false result tells the caller.
  while ((ok = ::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) != 0) && n > 0) {
    chunk(std::string_view(buffer, n));
  }
  return ok;
}

RecordFolderState record_folder_state(const GbkText& folder) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // A missing file or a missing path both count as absent. Any other failure, such as denied
    // access, counts as not a folder.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? RecordFolderState::kAbsent
               : RecordFolderState::kNotFolder;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RecordFolderState::kFolder
                                                 : RecordFolderState::kNotFolder;
}

std::vector<std::string> list_record_folder(const GbkText& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // The "*" pattern matches every entry. If the folder cannot be searched, the empty list is
  // returned.
  const UniqueFindHandle search(::FindFirstFileA((std::string(folder) + "\\*").c_str(), &found));
  if (!search.valid()) return names;
  do {
    // Directories, including "." and "..", are skipped. Every other entry is listed.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (::FindNextFileA(search.get(), &found));
  return names;
}

std::optional<std::string> remove_record(const GbkText& folder, std::string_view name) {
  if (!::DeleteFileA(path_of(folder, name).c_str())) return last_system_error();
  return std::nullopt;
}

bool remove_record_folder(const GbkText& folder) { return ::RemoveDirectoryA(folder.c_str()) != 0; }

}  // namespace qunguan
