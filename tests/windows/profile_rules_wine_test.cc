// The tables of hand-written profile files (store/profile_reading_cases.h) read through the
// Windows profile API itself, GetPrivateProfileStringA: the stores follow the
// first table and leave the files of the second to the profile API, so both must say what the
// services say. And the Windows store's read of several
// keys of a section in one call (GetPrivateProfileSectionA) against its read of each key alone,
// on every file of the table and on a section with thousands of keys and a value over the
// limit. Run from a writable directory:
//   profile_rules_wine_test     (exit 0: every case read as the table says)
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "store/profile_reading_cases.h"
#include "store/profile_store.h"
#include "tests/windows/check.h"

namespace {

// The store's read of `keys` of `section` in one call gives what its read of each key gives.
void expect_read_each_as_alone(testhost::Checks& checks, const std::string& path,
                               const std::string& section, const std::vector<std::string>& keys,
                               const std::string& what) {
  qunguan::ProfileFiles files;
  const qunguan::GbkText file = qunguan::make_text(path);
  const std::vector<std::string_view> names(keys.begin(), keys.end());
  std::vector<qunguan::GbkText> values(keys.size());
  files.read_each(file, section, names.data(), values.data(), names.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    checks.expect_equal(std::string(values[i]), std::string(files.read(file, section, keys[i])),
                        what + " [" + section + "] " + testhost::Checks::hex(keys[i]));
  }
}

}  // namespace

int main() {
  testhost::Checks checks;
  char directory[MAX_PATH];
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory) return 2;
  int number = 0;
  std::vector<qunguan::ProfileReadingCase> cases(std::begin(qunguan::kProfileReadingCases),
                                                 std::end(qunguan::kProfileReadingCases));
  cases.insert(cases.end(), std::begin(qunguan::kServicesOnlyReadingCases),
               std::end(qunguan::kServicesOnlyReadingCases));
  for (const qunguan::ProfileReadingCase& c : cases) {
    // A file of its own per case: the profile API keeps files it has read, by name.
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
    // The profile API itself reads the nameless section otherwise in one call than key by key.
    const bool services_only = number > static_cast<int>(std::size(qunguan::kProfileReadingCases));
    if (!services_only) {
      expect_read_each_as_alone(checks, path, std::string(c.section),
                                {std::string(c.key), "missing", "k", "j", "K", std::string(c.key)},
                                "case " + std::to_string(number) + " read together:");
    }
    ::DeleteFileA(path.c_str());
  }

  // A group with thousands of warning counts (a section far larger than the first buffer), a
  // keyword list over the read limit, settings among the counts and a repeated key.
  {
    const std::string path = std::string(directory) + "\\profile_rules_large.ini";
    std::string text =
        "[群管]\r\n管理员=111，\r\n匹配方式=宽松\r\n[10001]\r\n白名单=1，2，\r\n关键字=";
    for (int i = 0; i < 3000; ++i) text += "广告" + std::to_string(i) + "，";
    text += "\r\n";
    for (int i = 0; i < 6000; ++i) {
      text += std::to_string(30000000 + i) + "警告记录=" + std::to_string(i % 3) + "\r\n";
      if (i == 4000) text += "刷屏限制=5/10\r\n匹配方式=精确\r\n刷屏限制=9/9\r\n";
    }
    text += "例外词=\"大麻烦，\"\r\n[10002]\r\nk=1\r\n";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
      const std::vector<std::string> keys = {"匹配方式", "例外词", "警告上限",         "刷屏限制",
                                             "白名单",   "关键字", "30005999警告记录", "k"};
      expect_read_each_as_alone(checks, path, "10001", keys, "large section:");
      expect_read_each_as_alone(checks, path, "群管", keys, "large file, small section:");
      expect_read_each_as_alone(checks, path, "10003", keys, "missing section:");
      ::DeleteFileA(path.c_str());
    } else {
      checks.expect(false, "cannot write " + path);
    }
  }
  return checks.finish();
}
