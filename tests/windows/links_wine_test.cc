// The link table (tests/link_cases.h) through qunguan.dll as the host calls it: the store
// written through the Windows profile API, each message sent to the keyword monitor's
// export by its GBK name with stdcall in a group that bans links in the exact mode, one in the
// loose mode and one that sets nothing, each reply compared. Run from the build folder, where
// qunguan.dll lies beside this program:
//   links_wine_test     (exit 0: every reply as the table says)
#include <windows.h>

#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/link_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using testhost::program_dir;

}  // namespace

int main() {
  testhost::Checks checks;
  const std::string home = program_dir();
  const std::string store_path = home + "群管.ini";
  ::DeleteFileA(store_path.c_str());
  ::SetEnvironmentVariableA("CQAPI_LOG", (home + "cqapi_calls.txt").c_str());
  const qunguan::GbkText store = qunguan::make_text(store_path);
  for (const auto& s : link_cases::kSettings) {
    checks.expect(qunguan::profile_write(store, s.section, s.key, s.value), "seed 群管.ini");
  }
  testhost::Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  const FARPROC monitor = module.find(QUNGUAN_NAME_KEYWORD_MONITOR);
  if (!checks.expect(monitor != nullptr, "keyword monitor export found")) return checks.finish();

  const std::string warning =
      "[name]你发送了本群禁止的链接，已经被警告了1次，警告三次后将被踢出本群";
  int member = 60000;
  for (const char* group : link_cases::kGroups) {
    const bool bans = std::string(group) != "8003";
    for (const auto& c : link_cases::kCases) {
      const std::string who = std::to_string(++member);
      const char* args[] = {c.content, "", group, who.c_str(), ""};
      const testhost::CallResult result = testhost::call_stdcall(monitor, args, 5);
      checks.expect(result.balanced, "the monitor removes its 20 bytes of arguments");
      checks.expect_equal(result.text == nullptr ? "" : result.text, bans && c.link ? warning : "",
                          std::string("group ") + group + ": " + testhost::Checks::hex(c.content));
    }
  }
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}
