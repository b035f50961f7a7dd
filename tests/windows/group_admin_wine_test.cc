// One operator, many groups (tests/group_admin_cases.h) through qunguan.dll as the host calls
// it: the store written through the private-profile services, each message sent to the export
// the host routes it to by its GBK name, each reply compared, the removals the stand-in
// cqapi.dll was asked for, then 群管.ini read back through the services. Run from a host folder
// of its own, where qunguan.dll and the stand-in cqapi.dll lie beside this program (the table
// removes members):
//   group_admin_wine_test     (exit 0: every reply and value as the table says)
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/group_admin_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using testhost::program_dir;

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Removes the record folder an earlier run left beside the module: the warning query reads it.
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
  ::DeleteFileA(log.c_str());
  remove_record_folder(home);
  ::SetEnvironmentVariableA("CQAPI_LOG", log.c_str());
  const qunguan::GbkText store = qunguan::make_text(store_path);
  for (const auto& e : group_admin_cases::seed()) {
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
    for (const auto& step : group_admin_cases::steps()) {
      const char* args[] = {step.content.c_str(), "", step.group.c_str(), step.member.c_str(), ""};
      const FARPROC command = step.word.empty()                              ? monitor
                              : step.word == group_admin_cases::kKeywordWord ? keywords
                                                                             : whitelist;
      const testhost::CallResult result = testhost::call_stdcall(command, args, 5);
      checks.expect(result.balanced, "the export removes its 20 bytes of arguments");
      const std::string got = result.text == nullptr ? "" : result.text;
      checks.expect(group_admin_cases::reply_matches(got, step.reply),
                    step.group + " " + step.member + ": " +
                        testhost::Checks::hex(step.content.c_str()) + " got " +
                        testhost::Checks::hex(got.c_str()));
    }
  }
  std::string expected_kicks;
  for (const std::string& kick : group_admin_cases::removals()) expected_kicks += kick + "\n";
  checks.expect_equal(file_bytes(log), expected_kicks, "the removals asked of cqapi.dll");
  for (const auto& e : group_admin_cases::read_back()) {
    checks.expect_equal(std::string(qunguan::profile_read(store, e.section, e.key)), e.value,
                        "[" + e.section + "] " + e.key);
  }
  const std::string bytes = file_bytes(store_path);
  for (const std::string& absent : group_admin_cases::absent_from_file()) {
    checks.expect(bytes.find(absent) == std::string::npos, absent + " does not stand in 群管.ini");
  }
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}
