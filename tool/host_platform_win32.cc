/*
 * Implements the Windows side of the host tool's platform layer: text conversion between UTF-8,
 * GBK and the process's ANSI code page through UTF-16, console-aware output and line input, and
 * hosting of a module DLL. host_module builds a temporary folder holding a copy of this program,
 * the cqapi.dll written from an embedded resource, and a copy of the home's store, then runs that
 * copy with the same arguments. The copy finds kProgramDirVariable set and takes host_here, which
 * loads the module in that folder. Afterwards the parent takes the moderation record back and,
 * when asked, writes the store back under its lock.
 */
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "base/export_abi.h"
#include "base/unique_handle_win32.h"
#include "tool/home_check.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "tool/module_clock.h"
#include "tool/record_write_back.h"
#include "tool/store_write_back.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

// Code page used by utf8_to_gbk and gbk_to_utf8.
constexpr UINT kGbk = 936;
// Set for the copy of this program that runs in its own folder (see host_module): the folder
// of the program the operator started.
constexpr const char* kProgramDirVariable = "QUNGUAN_HOST_PROGRAM_DIR";
// The removals log is placed beside the running copy, and its path is exported as CQAPI_LOG before
// the module loads.
constexpr const char* kRemovalLogName = "removals.txt";
constexpr const char* kProgramCopyName = "qunguan-host.exe";
constexpr const char* kStandInName = "cqapi.dll";
constexpr int kStandInResource = 1;  // RCDATA: the stand-in cqapi.dll, see tool/CMakeLists.txt

// Converts in two calls: the first only sizes the output, the second fills it. Empty text returns
// early with ok true, because a zero-length call would otherwise report failure. ok is false when
// the sizing call returns 0, which with MB_ERR_INVALID_CHARS includes invalid input.
std::wstring widen(UINT code_page, DWORD flags, std::string_view text, bool& ok) {
  ok = true;
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length == 0) {
    ok = false;
    return std::wstring();
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length);
  return wide;
}

// `used_default` (may be null) tells whether a character had no form in the code page.
std::string narrow(UINT code_page, std::wstring_view wide, BOOL* used_default) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // WC_NO_BEST_FIT_CHARS stops unmappable characters from becoming look-alikes, so used_default
  // reports them; CP_UTF8 accepts only flags of 0.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length =
      ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), length, nullptr,
                        used_default);
  return bytes;
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// A console gets UTF-16 through WriteConsoleW, so the text shows whatever the console's code page
// is; a redirected handle gets the UTF-8 bytes unchanged.
void write_handle(DWORD which, std::string_view utf8) {
  HANDLE handle = ::GetStdHandle(which);
  DWORD written;
  if (is_console(handle)) {
    bool ok;
    const std::wstring wide = widen(CP_UTF8, 0, utf8, ok);
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

// The text up to its last backslash, stepping over two-byte characters, whose second byte may
// be a backslash.
std::string folder_of(const std::string& path) {
  std::size_t found = std::string::npos;
  for (std::size_t i = 0; i < path.size(); i += qunguan::is_lead_byte(path[i]) ? 2 : 1) {
    if (path[i] == '\\' || path[i] == '/') found = i;
  }
  // A bare name with no separator, such as "x.exe", gives "." for the current folder; "C:\a\b.exe"
  // gives "C:\a".
  return found == std::string::npos ? std::string(".") : path.substr(0, found);
}

// GetModuleFileNameA returns the full buffer size when the path was cut, so the buffer doubles
// until the length fits below it; 0 means failure and gives "".
std::string own_file_name() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::string environment(const char* name) {
  char value[MAX_PATH * 2];
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  // An unset variable, an empty one and one too long for the buffer all come back as "", which
  // callers treat as not set.
  return length == 0 || length >= sizeof value ? std::string() : std::string(value, length);
}

// Owns the loaded module handle and frees it on destruction; copying is deleted so FreeLibrary
// runs once.
class Win32Module final : public ModuleLibrary {
 public:
  explicit Win32Module(HMODULE handle) : handle_(handle) {}
  ~Win32Module() override { ::FreeLibrary(handle_); }
  Win32Module(const Win32Module&) = delete;
  Win32Module& operator=(const Win32Module&) = delete;

  bool has(const char* export_name) const override {
    return ::GetProcAddress(handle_, export_name) != nullptr;
  }

  std::string info() override {
    using Info = const char*(__stdcall*)();
    // A missing export or a null return from it both give "".
    auto function = reinterpret_cast<Info>(find(QUNGUAN_NAME_INFO));
    const char* text = function == nullptr ? nullptr : function();
    return text == nullptr ? std::string() : std::string(text);
  }

  std::string command(const char* export_name, const std::string& content, const std::string& group,
                      const std::string& member) override {
    using Command =
        const char*(__stdcall*)(const char*, const char*, const char*, const char*, const char*);
    auto function = reinterpret_cast<Command>(find(export_name));
    if (function == nullptr) return std::string();
    // The command exports take five strings; the second and fifth are passed empty. A null reply
    // becomes "".
    const char* reply = function(content.c_str(), "", group.c_str(), member.c_str(), "");
    return reply == nullptr ? std::string() : std::string(reply);
  }

  std::optional<std::string> steer_clock() override { return steer_module_clock(handle_); }

 private:
  void* find(const char* name) const {
    return reinterpret_cast<void*>(::GetProcAddress(handle_, name));
  }
  HMODULE handle_;
};

// True only when every byte was written and fclose succeeded, since the close can report a failed
// flush.
bool write_whole(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// A folder of our own under the system's temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    const DWORD length = ::GetTempPathA(sizeof base, base);
    if (length == 0 || length >= sizeof base) return;
    // Names join the process id with an attempt number from 0 to 99, and the first one
    // CreateDirectoryA creates is kept, so a folder left behind by an earlier process with the
    // same id is skipped. If every attempt fails, path_ stays empty and the caller checks for
    // that.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::string candidate = std::string(base) + "qunguan-host-" +
                                    std::to_string(::GetCurrentProcessId()) + "-" +
                                    std::to_string(attempt);
      if (::CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
  }
  // Only plain files are deleted, so a subfolder inside would make RemoveDirectoryA fail and leave
  // the folder behind.
  ~TempFolder() {
    if (path_.empty()) return;
    {
      WIN32_FIND_DATAA found;
      const qunguan::UniqueFindHandle search(::FindFirstFileA((path_ + "\\*").c_str(), &found));
      if (search.valid()) {
        do {
          if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::DeleteFileA((path_ + "\\" + found.cFileName).c_str());
          }
        } while (::FindNextFileA(search.get(), &found));
      }
    }  // the search is closed before the folder goes
    ::RemoveDirectoryA(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One argument as the C runtime of the child splits its command line.
std::string quote_argument(const std::string& arg) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// Runs the program at `program` with this program's arguments, sharing its standard handles,
// its current folder and its environment. The exit status, or -1 when it could not start.
int run_copy(const std::string& program, int argc, char** argv) {
  // The program path also goes first in the command line, so the child's argv[0] is its own path.
  std::string command_line = quote_argument(program);
  for (int i = 1; i < argc; ++i) command_line += " " + quote_argument(argv[i]);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Handle inheritance is on so the child can use the standard handles in startup. Null
  // environment and folder mean the child inherits both, including kProgramDirVariable set just
  // before.
  if (!::CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return -1;
  }
  // Both handles are closed when these leave scope, after the wait.
  const qunguan::UniqueHandle thread(process.hThread);
  const qunguan::UniqueHandle child(process.hProcess);
  ::WaitForSingleObject(child.get(), INFINITE);
  // Starts at 1 so a failed GetExitCodeProcess reads as a failure, not a success.
  DWORD status = 1;
  ::GetExitCodeProcess(child.get(), &status);
  return static_cast<int>(status);
}

// Writes the RCDATA resource numbered kStandInResource from this executable to `path`; false if
// the resource cannot be found, loaded or locked, or the write fails.
bool write_stand_in(const std::string& path) {
  HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(kStandInResource),
                                   MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = resource == nullptr ? nullptr : ::LoadResource(nullptr, resource);
  const void* bytes = loaded == nullptr ? nullptr : ::LockResource(loaded);
  if (bytes == nullptr) return false;
  return write_whole(
      path, std::string_view(static_cast<const char*>(bytes), ::SizeofResource(nullptr, resource)));
}

// In the copy that runs in its own folder: the module keeps that folder's 群管.ini.
int host_here(const HostRequest& request, const std::function<int(HostedModule&)>& body) {
  const std::string here = folder_of(own_file_name());
  const std::string log = here + "\\" + kRemovalLogName;
  ::SetEnvironmentVariableA("CQAPI_LOG", log.c_str());
  // CQAPI_LOG is set before this call so it is already in the environment while the module loads.
  HMODULE handle = ::LoadLibraryA(request.module_path.c_str());
  if (handle == nullptr) {
    const std::string error = say(Msg::kSystemError, {std::to_string(::GetLastError())});
    write_err(say(Msg::kCannotLoadModule, {path_to_utf8(request.module_path), error}));
    return 1;
  }
  Win32Module module(handle);
  // The store and the log both lie in the copy's own folder, where the parent copied the store and
  // later collects the record.
  HostedModule hosted{module, here + "\\" + qunguan::kStoreFileName, log};
  return body(hosted);
}

}  // namespace

const char* const kDefaultModuleName = "qunguan.dll";

// Returns nullopt for invalid UTF-8 or for any character with no GBK form, so nothing is silently
// replaced.
std::optional<std::string> utf8_to_gbk(std::string_view utf8) {
  bool ok;
  const std::wstring wide = widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, ok);
  if (!ok) return std::nullopt;
  BOOL used_default = FALSE;
  std::string gbk = narrow(kGbk, wide, &used_default);
  if (used_default) return std::nullopt;
  return gbk;
}

// Lenient: invalid bytes are replaced by the conversion, and no failure is reported.
std::string gbk_to_utf8(std::string_view gbk) {
  bool ok;
  return narrow(CP_UTF8, widen(kGbk, 0, gbk, ok), nullptr);
}

// Paths here are in the process's ANSI code page, matching the ...A calls that use them.
std::string path_to_utf8(const std::string& path) {
  bool ok;
  return narrow(CP_UTF8, widen(CP_ACP, 0, path, ok), nullptr);
}

void write_out(std::string_view utf8) { write_handle(STD_OUTPUT_HANDLE, utf8); }
void write_err(std::string_view utf8) { write_handle(STD_ERROR_HANDLE, utf8); }

bool read_line(std::string& utf8) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(input)) {
    // Ctrl+Z at the start of a line ends the input, as it does for other console programs.
    std::wstring line;
    wchar_t c = 0;
    DWORD read = 0;
    bool any = false;
    // One character per call, so the loop stops at the line feed without taking characters of the
    // next line.
    while (::ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
      any = true;
      if (c == L'\n') break;
      if (c == 0x1A && line.empty()) return false;
      if (c != L'\r') line += c;
    }
    // Nothing read at all means the end of input; a last line with no line feed is still returned.
    if (!any) return false;
    utf8 = narrow(CP_UTF8, line, nullptr);
    return true;
  }
  if (!std::getline(std::cin, utf8)) return false;
  // getline keeps the carriage return of CRLF text, so it is dropped here.
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  return true;
}

bool stdin_is_terminal() { return is_console(::GetStdHandle(STD_INPUT_HANDLE)); }
bool stderr_is_terminal() { return is_console(::GetStdHandle(STD_ERROR_HANDLE)); }

bool system_language_is_chinese() {
  // True for a Chinese UI language, or when the ANSI code page equals kGbk.
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE || ::GetACP() == 936;
}

// In the running copy, the variable holds the folder of the program the operator started;
// otherwise this program's own folder.
std::string program_dir() {
  const std::string original = environment(kProgramDirVariable);
  return original.empty() ? folder_of(own_file_name()) : original;
}

int host_module(const HostRequest& request, int argc, char** argv,
                const std::function<int(HostedModule&)>& body) {
  // The parent sets the variable only around run_copy, so its presence marks the copy.
  if (!environment(kProgramDirVariable).empty()) return host_here(request, body);

  // The module keeps 群管.ini beside the program that loaded it: a copy of this program runs
  // from a folder of its own, beside the stand-in cqapi.dll and a copy of the store.
  const std::string home_store = request.home + "\\" + qunguan::kStoreFileName;
  // keep_changes writes the record and store back into home, so home must already be a folder;
  // this is checked before anything is built.
  if (request.keep_changes &&
      !(::GetFileAttributesA(request.home.c_str()) != INVALID_FILE_ATTRIBUTES &&
        (::GetFileAttributesA(request.home.c_str()) & FILE_ATTRIBUTE_DIRECTORY))) {
    write_err(say(Msg::kNoSuchFolder, {path_to_utf8(request.home)}));
    return 1;
  }
  // TempFolder's destructor runs on every return below, removing the copy and its files.
  TempFolder folder;
  if (folder.path().empty()) {
    write_err(say(Msg::kCannotMakeTemp));
    return 1;
  }
  const std::string program = folder.path() + "\\" + kProgramCopyName;
  const std::string store = folder.path() + "\\" + qunguan::kStoreFileName;
  std::optional<std::string> original;
  if (!::CopyFileA(own_file_name().c_str(), program.c_str(), FALSE) ||
      !write_stand_in(folder.path() + "\\" + kStandInName)) {
    write_err(say(Msg::kCannotPrepare, {path_to_utf8(folder.path())}));
    return 1;
  }
  // The home's store is read unless a seed replaces it; with check_home it is read anyway, for the
  // note.
  if (!request.seed || request.check_home) original = platform_store_files().read(home_store);
  if (request.check_home && original) {
    write_err(home_check_note(path_to_utf8(home_store), *original, !request.seed));
  }
  // With a seed, write_back below receives no original.
  if (request.seed) original.reset();
  // Without a seed and without a home store, had_store is false: a note is shown and the run goes
  // on with no store file. A seed that cannot be written stops the run below.
  const bool had_store =
      request.seed ? write_whole(store, *request.seed) : original && write_whole(store, *original);
  if (!request.seed && !had_store) {
    write_err(say(Msg::kNoStoreInHome, {path_to_utf8(request.home)}));
  }
  if (request.seed && !had_store) {
    write_err(say(Msg::kCannotWrite, {path_to_utf8(store)}));
    return 1;
  }
  ::SetEnvironmentVariableA(kProgramDirVariable, program_dir().c_str());
  const int status = run_copy(program, argc, argv);
  ::SetEnvironmentVariableA(kProgramDirVariable, nullptr);
  if (status == -1) {
    write_err(say(Msg::kCannotStart, {path_to_utf8(program)}));
    return 1;
  }
  // The moderation record the module wrote in the folder goes to the home's, or away.
  if (!take_record_back(folder.path(), request.home, request.keep_changes)) return 1;
  if (request.keep_changes) {
    // Under the store lock, and only over the file as it was copied: an edit made to the home's
    // file while the copy ran is never overwritten.
    const WriteBackOutcome outcome = write_back(platform_store_files(), home_store, original,
                                                platform_store_files().read(store));
    write_err(
        write_back_message(outcome, path_to_utf8(home_store), path_to_utf8(outcome.kept_path)));
    // The child's status is returned only when any requested write-back succeeded.
    if (!outcome.ok) return 1;
  }
  return status;
}

// Only not-found errors mean kMissing; others, such as a denied access, give kUnreadable.
PathKind path_kind(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::kMissing
                                                                          : PathKind::kUnreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

// Returns nullopt when the folder can be listed, including ERROR_FILE_NOT_FOUND for nothing
// matching; any other error becomes a message with its system error number.
std::optional<std::string> folder_list_problem(const std::string& path) {
  WIN32_FIND_DATAA found;
  const qunguan::UniqueFindHandle search(::FindFirstFileA((path + "\\*").c_str(), &found));
  if (search.valid()) return std::nullopt;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;  // an empty folder
  return say(Msg::kSystemError, {std::to_string(error)});
}

}  // namespace hostsim
