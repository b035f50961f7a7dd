// The administrators' chat commands (tests/chat_admin_cases.h) through qunguan.dll as the host
// calls it: the store written through the Windows profile API, each message sent to the
// keyword monitor's export by its GBK name with stdcall, each reply compared, then 群管.ini read
// back through the profile API. Run from the build folder, where qunguan.dll lies beside this
// program:
//   chat_admin_wine_test     (exit 0: every reply and value as the table says)
#include <windows.h>

#include <string>

#include "store/profile_store.h"
#include "tests/chat_admin_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

int main() {
  testhost::Checks checks;
  const std::string home = testhost::program_dir();
  const std::string store_path = home + "群管.ini";
  const qunguan::GbkText store = testhost::fresh_store(checks, home, chat_admin_cases::seed());
  {
    testhost::Module module((home + "qunguan.dll").c_str());
    if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
    const testhost::MessageExports exports = testhost::find_message_exports(module);
    if (!checks.expect(exports.found(), "the three message exports found")) return checks.finish();
    for (const auto& step : chat_admin_cases::steps()) {
      const FARPROC command = exports.route(step.word, chat_admin_cases::kKeywordWord);
      checks.expect_equal(
          testhost::send_message(checks, command, step.content, step.group, step.member),
          step.reply,
          step.group + " " + step.member + ": " + testhost::Checks::hex(step.content.c_str()));
    }
  }
  for (const auto& e : chat_admin_cases::read_back()) {
    checks.expect_equal(std::string(qunguan::profile_read(store, e.section, e.key)), e.value,
                        "[" + e.section + "] " + e.key);
  }
  const std::string bytes = testhost::file_bytes(store_path);
  for (const std::string& absent : chat_admin_cases::absent_from_file()) {
    checks.expect(bytes.find(absent) == std::string::npos, absent + " does not stand in 群管.ini");
  }
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}
