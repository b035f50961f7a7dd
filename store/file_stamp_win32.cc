/*
 * Reads a file's stamp by asking ntdll's NtQueryFullAttributesFile about a path that the
 * StampedPath constructor converts once into NT form. When that conversion failed, it falls back
 * to GetFileAttributesExA, which gives no change time. The ntdll functions are looked up by name
 * on first use and shared through one function-local static. read_whole_file opens the file with
 * every kind of sharing and reads until ReadFile reports zero bytes, growing its buffer as it
 * goes. Both report a missing file or folder as kMissing, and a folder or any other failure as
 * kFailed.
 */
#include "store/file_stamp_win32.h"

#include <windows.h>
#include <winternl.h>

#include "base/unique_handle_win32.h"

namespace qunguan {
namespace {

using QueryFullAttributes = LONG(NTAPI*)(POBJECT_ATTRIBUTES, PFILE_NETWORK_OPEN_INFORMATION);
using DosPathToNtPath = BOOLEAN(NTAPI*)(PCWSTR, PUNICODE_STRING, PCWSTR*, void*);
using FreeUnicodeString = VOID(NTAPI*)(PUNICODE_STRING);

// ntdll's functions, looked up once: they are not in every import library.
struct Ntdll {
  QueryFullAttributes query = nullptr;
  DosPathToNtPath to_nt_path = nullptr;
  FreeUnicodeString free_string = nullptr;

  // GetModuleHandleA only finds a module that is already loaded, and ntdll.dll is in every Windows
  // process. Each function GetProcAddress cannot find stays null, and callers check before use.
  Ntdll() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return;
    query = reinterpret_cast<QueryFullAttributes>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryFullAttributesFile")));
    to_nt_path = reinterpret_cast<DosPathToNtPath>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlDosPathNameToNtPathName_U")));
    free_string = reinterpret_cast<FreeUnicodeString>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlFreeUnicodeString")));
  }
};

const Ntdll& ntdll() {
  // A function-local static is built once, on the first call, even when threads race to it, and
  // every StampedPath shares it.
  static const Ntdll functions;
  return functions;
}

std::uint64_t ticks(std::int64_t value) { return static_cast<std::uint64_t>(value); }
std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// NTSTATUS values of a path that leads nowhere.
constexpr LONG kObjectNameNotFound = static_cast<LONG>(0xC0000034);
constexpr LONG kObjectPathNotFound = static_cast<LONG>(0xC000003A);

}  // namespace

StampedPath::StampedPath(const GbkText& path) : path_(path) {
  const Ntdll& functions = ntdll();
  if (functions.query == nullptr || functions.to_nt_path == nullptr) return;
  // With -1 as the length, the count includes the terminating null, so `wide` holds it too and
  // c_str() below is terminated. Any failure leaves nt_path_ empty, and stamp() takes the
  // fallback.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
  UNICODE_STRING nt{};
  if (!functions.to_nt_path(wide.c_str(), &nt, nullptr, nullptr)) return;
  // UNICODE_STRING lengths are in bytes and exclude the terminator, so a Length of 20 is 10
  // characters.
  nt_path_.assign(nt.Buffer, nt.Length / sizeof(wchar_t));
  if (functions.free_string != nullptr) functions.free_string(&nt);
}

FileFound StampedPath::stamp(FileStamp& stamp) const {
  // Reset first, so that every return other than kFile leaves all four fields at zero.
  stamp = FileStamp();
  if (!nt_path_.empty()) {
    UNICODE_STRING name{};
    name.Buffer = const_cast<wchar_t*>(nt_path_.c_str());
    name.Length = static_cast<USHORT>(nt_path_.size() * sizeof(wchar_t));
    name.MaximumLength = name.Length;
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.ObjectName = &name;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    FILE_NETWORK_OPEN_INFORMATION information{};
    const LONG status = ntdll().query(&attributes, &information);
    if (status == kObjectNameNotFound || status == kObjectPathNotFound) return FileFound::kMissing;
    // A negative NTSTATUS is an error. Any error other than the two of a missing path, and any
    // folder, counts as kFailed.
    if (status < 0 || (information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return FileFound::kFailed;
    }
    stamp.size = ticks(information.EndOfFile.QuadPart);
    stamp.created = ticks(information.CreationTime.QuadPart);
    stamp.written = ticks(information.LastWriteTime.QuadPart);
    stamp.changed = ticks(information.ChangeTime.QuadPart);
    return FileFound::kFile;
  }
  // Without the query: the times GetFileAttributesExA gives, and no change time.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data)) {
    return is_missing(::GetLastError()) ? FileFound::kMissing : FileFound::kFailed;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileFound::kFailed;
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.created = ticks(data.ftCreationTime);
  stamp.written = ticks(data.ftLastWriteTime);
  return FileFound::kFile;
}

std::uint64_t file_time_now() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return ticks(now);
}

FileFound read_whole_file(const GbkText& path, GbkText& bytes) {
  bytes.clear();
  const UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    return is_missing(::GetLastError()) ? FileFound::kMissing : FileFound::kFailed;
  }
  FileFound found = FileFound::kFailed;
  LARGE_INTEGER size{};
  // A file whose size is this large, or whose size query fails, stays kFailed with no bytes.
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart < 0xFFFFFFFFLL) {
    // One byte more than the size, so that a file that grew meanwhile is read to its end.
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t filled = 0;
    for (;;) {
      // Example: a 10-byte file gets an 11-byte buffer. The first read fills 10, the second asks
      // for 1 and gets 0, and the loop ends with kFile and 10 bytes. Had the file grown, a full
      // buffer would be doubled before the next read.
      if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
      const std::size_t want = bytes.size() - filled;
      DWORD count = 0;
      if (!::ReadFile(file.get(), bytes.data() + filled,
                      static_cast<DWORD>(want > 0x40000000 ? 0x40000000 : want), &count, nullptr)) {
        // A failed read drops whatever was read, so a kFailed result never carries partial bytes.
        filled = 0;
        break;
      }
      if (count == 0) {
        found = FileFound::kFile;
        break;
      }
      filled += count;
    }
    bytes.resize(filled);
  }
  return found;
}

}  // namespace qunguan
