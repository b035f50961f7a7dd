// What qunguan-host needs from the operating system, behind one seam: converting between the
// UTF-8 of the terminal and of the operator's files and the GBK the module speaks, the terminal
// itself, and hosting the module (a folder as the host's home, the stand-in host API library,
// loading the module by path and calling its exports by their GBK names).
// host_platform_posix.cc uses iconv and dlopen; host_platform_win32.cc uses the Windows code
// page conversions, the console's wide-character calls and LoadLibraryA with stdcall exports.
#ifndef QUNGUAN_TOOL_HOST_PLATFORM_H_
#define QUNGUAN_TOOL_HOST_PLATFORM_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

// The GBK form of UTF-8 text; nothing when the bytes are not UTF-8 or a character has no GBK
// form (an emoji, say).
std::optional<std::string> utf8_to_gbk(std::string_view utf8);

// The UTF-8 form of GBK text; a byte that starts no GBK character shows as "?".
std::string gbk_to_utf8(std::string_view gbk);

// A file name as the platform's file functions take it (UTF-8 on Linux, the ANSI code page on
// Windows) in UTF-8, for messages.
std::string path_to_utf8(const std::string& path);

// What a path names, asked through the platform's own file functions (a narrow path is GBK on
// Windows, which the standard library's paths would take for another code page).
enum class PathKind { kMissing, kFile, kFolder, kOther, kUnreadable };
PathKind path_kind(const std::string& path);

// Why the folder `path` cannot be listed (UTF-8), or nothing when it can.
std::optional<std::string> folder_list_problem(const std::string& path);

// Writes UTF-8 text to standard output or standard error; on a Windows console through its
// wide-character calls, so that any code page shows it.
void write_out(std::string_view utf8);
void write_err(std::string_view utf8);

// Reads one line from standard input as UTF-8, without its line end. False at the end.
bool read_line(std::string& utf8);

bool stdin_is_terminal();
bool stderr_is_terminal();

// True when the system, with no locale variable set, is Chinese: on Windows the user interface
// language or the ANSI code page 936; never on POSIX, where the locale variables say it.
bool system_language_is_chinese();

// The folder of this program's executable file, with no trailing separator.
std::string program_dir();

// The file name of the module as it is built beside this program.
extern const char* const kDefaultModuleName;

// The module loaded as a host loads it. Texts in and out are GBK.
class ModuleLibrary {
 public:
  virtual ~ModuleLibrary() = default;
  // True when the module exports a function of this GBK name.
  virtual bool has(const char* export_name) const = 0;
  // The description the module offers the host ("" when it has no export "info").
  virtual std::string info() = 0;
  // Calls a command export as the host does: content, an unused text, group, member, an unused
  // text. The reply, "" for none.
  virtual std::string command(const char* export_name, const std::string& content,
                              const std::string& group, const std::string& member) = 0;
  // Lets set_module_clock (module_clock.h) steer the module's monotonic clock. Nothing on
  // success, else why not (UTF-8).
  virtual std::optional<std::string> steer_clock() = 0;
};

// What a command runs with while the module is hosted.
struct HostedModule {
  ModuleLibrary& module;
  std::string store_path;   // the 群管.ini the module keeps
  std::string removal_log;  // where the stand-in host API library records each removal
};

struct HostRequest {
  std::string module_path;  // as given by the operator, relative to the current folder
  std::string home;         // the folder whose 群管.ini the module is to use
  // False: the module works on a copy of home's 群管.ini (or of `seed`) in a folder of its own,
  // removed afterwards; the file in `home` is never touched.
  bool keep_changes = true;
  // When set, these bytes are the 群管.ini the module starts with instead of home's.
  std::optional<std::string> seed;
  // Before the module starts, say on standard error what `check` finds in home's 群管.ini.
  bool check_home = false;
};

// Sets up the host's home, loads the module and runs `body` with it. On Linux the module is
// pointed at its home through QUNGUAN_HOME. On Windows the module always keeps 群管.ini beside
// the program that loaded it, so this program runs a copy of itself from a folder of its own
// with the stand-in cqapi.dll, and copies 群管.ini in before and (when changes are kept) back
// after; the copy of the program is what runs `body`, with the same arguments.
// When neither `seed` nor home's 群管.ini is there, a note on standard error says that the module
// starts without administrators or keywords.
// Returns body's status, or 1 after a message on standard error when the home cannot be set up
// or the module cannot be loaded.
int host_module(const HostRequest& request, int argc, char** argv,
                const std::function<int(HostedModule&)>& body);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_HOST_PLATFORM_H_
