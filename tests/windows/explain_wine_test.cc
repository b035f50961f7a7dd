// Every hit explained (tests/explain_cases.h) through qunguan.dll as the host calls it: the store
// written through the Windows profile API, each message sent to the keyword monitor's export
// by its GBK name with stdcall, each reply compared; after the trials 群管.ini and the record are
// as they were, after the hits the month file beside the module holds one line each, and
// 群管.ini is read back through the profile API. Run from the build folder, where qunguan.dll lies
// beside this program:
//   explain_wine_test     (exit 0: every reply, line and value as the table says)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/explain_cases.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

// "YYYY-MM.csv" of the current month by the local clock, as the module names it.
std::string month_file() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d.csv", now.wYear, now.wMonth);
  return name;
}

void run_steps(testhost::Checks& checks, FARPROC monitor,
               const std::vector<explain_cases::Step>& steps) {
  for (const auto& step : steps) {
    checks.expect_equal(
        testhost::send_message(checks, monitor, step.content, step.group, step.member), step.reply,
        step.group + " " + step.member + ": " + testhost::Checks::hex(step.content.c_str()));
  }
}

}  // namespace

int main() {
  testhost::Checks checks;
  const std::string home = testhost::program_dir();
  const std::string store_path = home + "群管.ini";
  const std::string month = home + "群管日志\\" + month_file();
  const qunguan::GbkText store = testhost::fresh_store(checks, home, explain_cases::seed());
  const std::string seeded = testhost::file_bytes(store_path);
  {
    testhost::Module module((home + "qunguan.dll").c_str());
    if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
    const FARPROC monitor = module.find(QUNGUAN_NAME_KEYWORD_MONITOR);
    if (!checks.expect(monitor != nullptr, "keyword monitor export found")) return checks.finish();
    run_steps(checks, monitor, explain_cases::trial_steps());
    checks.expect(testhost::file_bytes(store_path) == seeded,
                  "the trials leave 群管.ini as it was");
    checks.expect(::GetFileAttributesA(month.c_str()) == INVALID_FILE_ATTRIBUTES,
                  "the trials write no record");
    run_steps(checks, monitor, explain_cases::hit_steps());
  }
  const std::string record = testhost::file_bytes(month);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = record.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(record.substr(start, end - start));
  }
  const std::vector<std::string> expected = explain_cases::hit_lines();
  if (checks.expect(lines.size() == expected.size() + 1, "one record line per hit")) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::string& line = lines[i + 1];
      checks.expect_equal(line.size() > 19 ? line.substr(19) : line, expected[i], "record line");
    }
  }
  for (const auto& e : explain_cases::read_back()) {
    checks.expect_equal(std::string(qunguan::profile_read(store, e.section, e.key)), e.value,
                        "[" + e.section + "] " + e.key);
  }
  ::DeleteFileA(store_path.c_str());
  testhost::remove_record_folder(home);
  return checks.finish();
}
