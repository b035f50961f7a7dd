// One operator, many groups (tests/group_admin_cases.h) through qunguan.dll as the host calls
// it: the store written through the Windows profile API, each message sent to the export
// the host routes it to by its GBK name, each reply compared, the removals the stand-in
// cqapi.dll was asked for, then 群管.ini read back through the profile API. Run from a host folder
// of its own, where qunguan.dll and the stand-in cqapi.dll lie beside this program (the table
// removes members):
//   group_admin_wine_test     (exit 0: every reply and value as the table says)
#include <windows.h>

#include <string>

#include "store/profile_store.h"
#include "tests/group_admin_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

int main() {
  testhost::Checks checks;
  const std::string home = testhost::program_dir();
  const std::string store_path = home + "群管.ini";
  const std::string log = home + "cqapi_calls.txt";
  ::DeleteFileA(log.c_str());
  const qunguan::GbkText store = testhost::fresh_store(checks, home, group_admin_cases::seed());
  {
    testhost::Module module((home + "qunguan.dll").c_str());
    if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
    const testhost::MessageExports exports = testhost::find_message_exports(module);
    if (!checks.expect(exports.found(), "the three message exports found")) return checks.finish();
    for (const auto& step : group_admin_cases::steps()) {
      const FARPROC command = exports.route(step.word, group_admin_cases::kKeywordWord);
      const std::string got =
          testhost::send_message(checks, command, step.content, step.group, step.member);
      checks.expect(group_admin_cases::reply_matches(got, step.reply),
                    step.group + " " + step.member + ": " +
                        testhost::Checks::hex(step.content.c_str()) + " got " +
                        testhost::Checks::hex(got.c_str()));
    }
  }
  std::string expected_kicks;
  for (const std::string& kick : group_admin_cases::removals()) expected_kicks += kick + "\n";
  checks.expect_equal(testhost::file_bytes(log), expected_kicks, "the removals asked of cqapi.dll");
  for (const auto& e : group_admin_cases::read_back()) {
    checks.expect_equal(std::string(qunguan::profile_read(store, e.section, e.key)), e.value,
                        "[" + e.section + "] " + e.key);
  }
  const std::string bytes = testhost::file_bytes(store_path);
  for (const std::string& absent : group_admin_cases::absent_from_file()) {
    checks.expect(bytes.find(absent) == std::string::npos, absent + " does not stand in 群管.ini");
  }
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}
