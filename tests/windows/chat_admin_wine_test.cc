// The administrators' chat commands (tests/chat_admin_cases.h) through qunguan.dll as the host
// calls it: the store written through the private-profile services, each message sent to the
// keyword monitor's export by its GBK name with stdcall, each reply compared, then 群管.ini read
// back through the services. Run from the build folder, where qunguan.dll lies beside this
// program:
//   chat_admin_wine_test     (exit 0: every reply and value as the table says)
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/chat_admin_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using testhost::program_dir;

// Removes the record folder an earlier run left beside the module: the warning query reads it,
// so a second run would otherwise answer from the first run's offences.
void remove_record_folder(const std::string& home) {
  const std::string folder = home + "群管日志";
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

int main() {
  testhost::Checks checks;
  const std::string home = program_dir();
  const std::string store_path = home + "群管.ini";
  const std::string log = home + "cqapi_calls.txt";
  ::DeleteFileA(store_path.c_str());
  remove_record_folder(home);
  ::SetEnvironmentVariableA("CQAPI_LOG", log.c_str());
  const qunguan::GbkText store = qunguan::make_text(store_path);
  for (const auto& e : chat_admin_cases::seed()) {
    checks.expect(qunguan::profile_write(store, e.section, e.key, e.value), "seed 群管.ini");
  }
  {
    testhost::Module module((home + "qunguan.dll").c_str());
    if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
    const FARPROC monitor = module.find(QUNGUAN_NAME_KEYWORD_MONITOR);
    const FARPROC keywords = module.find(QUNGUAN_NAME_KEYWORD_ADMIN);
    const FARPROC whitelist = module.find(QUNGUAN_NAME_WHITELIST_ADMIN);
    if (!checks.expect(monitor != nullptr && keywords != nullptr && whitelist != nullptr,
                       "the three message exports found")) {
      return checks.finish();
    }
    for (const auto& step : chat_admin_cases::steps()) {
      const char* args[] = {step.content.c_str(), "", step.group.c_str(), step.member.c_str(), ""};
      const FARPROC command = step.word.empty()                             ? monitor
                              : step.word == chat_admin_cases::kKeywordWord ? keywords
                                                                            : whitelist;
      const testhost::CallResult result = testhost::call_stdcall(command, args, 5);
      checks.expect(result.balanced, "the export removes its 20 bytes of arguments");
      checks.expect_equal(
          result.text == nullptr ? "" : result.text, step.reply,
          step.group + " " + step.member + ": " + testhost::Checks::hex(step.content.c_str()));
    }
  }
  for (const auto& e : chat_admin_cases::read_back()) {
    checks.expect_equal(std::string(qunguan::profile_read(store, e.section, e.key)), e.value,
                        "[" + e.section + "] " + e.key);
  }
  std::ifstream in(store_path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  for (const std::string& absent : chat_admin_cases::absent_from_file()) {
    checks.expect(bytes.str().find(absent) == std::string::npos,
                  absent + " does not stand in 群管.ini");
  }
  in.close();
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}
