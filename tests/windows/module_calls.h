// Calling the module's exports the way the host does: looked up by their GBK names with
// GetProcAddress and called with the stdcall convention, with the stack pointer compared before
// the arguments are pushed and after the call returned. And what the Windows test hosts do
// around the calls: a fresh 群管.ini seeded through the Windows profile API, the record folder of
// an earlier run removed, files read back whole.
#ifndef QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_
#define QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_

#include <windows.h>

#include <string>

#include "store/profile_store.h"
#include "tests/windows/check.h"
#include "text/gbk_text.h"

namespace testhost {

struct CallResult {
  const char* text;  // what the export returned (may be null: the empty text)
  // The stack pointer was back where it was before the arguments. Always true in a 64-bit
  // program, whose one calling convention leaves the stack to the caller.
  bool balanced;
};

// Pushes args[count - 1] ... args[0] and calls `function`, which must remove them itself.
CallResult call_stdcall(FARPROC function, const char* const* args, int count);

// The folder of this program, ending in "\\": test hosts keep the module and 群管.ini there.
inline std::string program_dir() {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string dir(path, length);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

// The loaded module and its exports.
class Module {
 public:
  explicit Module(const char* path) : handle_(::LoadLibraryA(path)) {}
  ~Module() {
    if (handle_ != nullptr) ::FreeLibrary(handle_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  FARPROC find(const char* gbk_name) const { return ::GetProcAddress(handle_, gbk_name); }

 private:
  HMODULE handle_;
};

// The three exports a chat message goes to: the keyword monitor, and the keyword and whitelist
// commands (a message that begins with the command's word).
struct MessageExports {
  FARPROC monitor;
  FARPROC keywords;
  FARPROC whitelist;

  bool found() const { return monitor != nullptr && keywords != nullptr && whitelist != nullptr; }
  // The export the host routes a message to by its command word ("" for none).
  FARPROC route(const std::string& word, const std::string& keyword_word) const {
    return word.empty() ? monitor : word == keyword_word ? keywords : whitelist;
  }
};
MessageExports find_message_exports(const Module& module);

// Calls `command` with a chat message as the host does (content, group, member, the other two
// arguments empty), checks that it removed its 20 bytes of arguments, and gives its reply ("" for
// none).
std::string send_message(Checks& checks, FARPROC command, const std::string& content,
                         const std::string& group, const std::string& member);

// The whole file at `path`, or "" when there is none.
std::string file_bytes(const std::string& path);

// Removes the record folder (群管日志) an earlier run left in the folder `home` (ending in "\\"):
// the warning query reads it, so a second run would otherwise answer from the first run's
// offences.
void remove_record_folder(const std::string& home);

// Makes `home` (ending in "\\") ready for a run: no 群管.ini and no record folder left from an
// earlier one, the stand-in host library's calls logged to cqapi_calls.txt there, and a new
// 群管.ini holding the `seed` rows (each with section, key and value) written through the Windows
// profile API. Gives the store's path as the module's text.
template <class Rows>
qunguan::GbkText fresh_store(Checks& checks, const std::string& home, const Rows& seed) {
  const std::string store_path = home + "群管.ini";
  ::DeleteFileA(store_path.c_str());
  remove_record_folder(home);
  ::SetEnvironmentVariableA("CQAPI_LOG", (home + "cqapi_calls.txt").c_str());
  const qunguan::GbkText store = qunguan::make_text(store_path);
  for (const auto& e : seed) {
    checks.expect(qunguan::profile_write(store, e.section, e.key, e.value), "seed 群管.ini");
  }
  return store;
}

}  // namespace testhost

#endif  // QUNGUAN_TESTS_WINDOWS_MODULE_CALLS_H_
