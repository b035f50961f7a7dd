// The evasion and false-positive table of the loose mode (tests/loose_match_cases.h) or of the
// pinyin mode (tests/pinyin_match_cases.h; ordinary words and evasions:
// tests/sound_match_cases.h; readings and spellings: tests/pinyin_reading_cases.h) through
// qunguan.dll as the host calls it: the store written through the Windows profile API, each
// message sent to the keyword monitor's export by its GBK name with stdcall, each reply compared.
// Run from the build folder, where qunguan.dll lies beside this program:
//   match_table_wine_test loose|pinyin|sound|readings   (exit 0: every reply as the table says)
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/loose_match_cases.h"
#include "tests/pinyin_match_cases.h"
#include "tests/pinyin_reading_cases.h"
#include "tests/sound_match_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using testhost::program_dir;

template <class Settings, class Cases>
int run_table(const Settings& settings, const Cases& cases) {
  testhost::Checks checks;
  const std::string home = program_dir();
  const std::string store_path = home + "群管.ini";
  const std::string log = home + "cqapi_calls.txt";
  ::DeleteFileA(store_path.c_str());
  ::SetEnvironmentVariableA("CQAPI_LOG", log.c_str());
  const qunguan::GbkText store = qunguan::make_text(store_path);
  for (const auto& s : settings) {
    checks.expect(qunguan::profile_write(store, s.section, s.key, s.value), "seed 群管.ini");
  }
  testhost::Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  const FARPROC monitor = module.find(QUNGUAN_NAME_KEYWORD_MONITOR);
  if (!checks.expect(monitor != nullptr, "keyword monitor export found")) return checks.finish();

  int member = 50000;
  for (const auto& c : cases) {
    const std::string who = std::to_string(++member);
    const char* args[] = {c.content, "", c.group, who.c_str(), ""};
    const testhost::CallResult result = testhost::call_stdcall(monitor, args, 5);
    checks.expect(result.balanced, "the monitor removes its 20 bytes of arguments");
    const std::string expected = c.keyword == nullptr
                                     ? ""
                                     : std::string("[name]你发送了非法内容：") + c.keyword +
                                           "已经被警告了1次，警告三次后将被踢出本群";
    checks.expect_equal(result.text == nullptr ? "" : result.text, expected,
                        std::string("group ") + c.group + ": " + testhost::Checks::hex(c.content));
  }
  ::DeleteFileA(store_path.c_str());
  return checks.finish();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string table = argc == 2 ? argv[1] : "";
  if (table == "loose") return run_table(loose_match_cases::kSettings, loose_match_cases::kCases);
  if (table == "pinyin") {
    return run_table(pinyin_match_cases::kSettings, pinyin_match_cases::kCases);
  }
  if (table == "sound") return run_table(sound_match_cases::kSettings, sound_match_cases::kCases);
  if (table == "readings") {
    return run_table(pinyin_reading_cases::kSettings, pinyin_reading_cases::kCases);
  }
  std::fprintf(stderr, "usage: match_table_wine_test loose|pinyin|sound|readings\n");
  return 2;
}
