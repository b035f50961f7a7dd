// The table of hand-written profile files (moderation/profile_reading_cases.h) read through the
// Windows private-profile services themselves, GetPrivateProfileStringA: the Linux store follows
// that table, so it must say what the services say. Run from a writable directory:
//   profile_rules_wine_test     (exit 0: every case read as the table says)
#include <windows.h>

#include <cstdio>
#include <string>

#include "moderation/profile_reading_cases.h"
#include "testhost/check.h"

int main() {
  testhost::Checks checks;
  char directory[MAX_PATH];
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory) return 2;
  int number = 0;
  for (const qunguan::ProfileReadingCase& c : qunguan::kProfileReadingCases) {
    // A file of its own per case: the services keep files they have read, by name.
    const std::string path =
        std::string(directory) + "\\profile_rules_" + std::to_string(++number) + ".ini";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(c.text.data(), 1, c.text.size(), file);
      std::fclose(file);
    } else {
      checks.expect(false, "cannot write " + path);
      continue;
    }
    char value[10240];
    const DWORD read =
        ::GetPrivateProfileStringA(std::string(c.section).c_str(), std::string(c.key).c_str(),
                                   "<default>", value, sizeof value, path.c_str());
    checks.expect_equal(
        std::string(value, read),
        c.reading == qunguan::ProfileReading::kValue ? std::string(c.value)
                                                     : std::string("<default>"),
        "case " + std::to_string(number) + ": " + testhost::Checks::hex(std::string(c.text)));
    ::DeleteFileA(path.c_str());
  }
  return checks.finish();
}
