// The module's core on Windows, below the exports: binding and calling the host's api_kick_group
// for real (LoadLibraryA of a cqapi.dll of our own, GetProcAddress, a stdcall call with the stack
// checked) and the fatal-error paths. Run as
//   core_wine_test bind        (exit 0: the removals were recorded)
//   core_wine_test missing     (must end through the fatal error: no cqapi.dll)
//   core_wine_test unbalanced  (must end through the fatal error: code 6)
//   core_wine_test allocation  (must end through the fatal error: a text too large for memory)
//   core_wine_test vector      (the same for a std::vector, through the module's operator new)
//   core_wine_test store       (exit 0: values read back through the private-profile services)
// from a directory holding standin/cqapi.dll and standin-cdecl/cqapi.dll.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "moderation/profile_store.h"
#include "testhost/check.h"

namespace {

std::string full_path(const char* relative) {
  char buffer[MAX_PATH];
  const DWORD length = ::GetFullPathNameA(relative, sizeof buffer, buffer, nullptr);
  return std::string(buffer, length);
}

// The host API as the module binds it when the host program's folder is `dir`.
qunguan::HostBinding host_in(const char* dir) {
  return qunguan::HostBinding(qunguan::make_text(full_path(dir)),
                              qunguan::make_text(full_path("nowhere") + "\\"));
}

void kick(qunguan::HostBinding& host, const char* group, const char* member) {
  host.kick_group(qunguan::make_text(group), qunguan::make_text(member));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  testhost::Checks checks;
  if (mode == "bind") {
    ::SetEnvironmentVariableA("CQAPI_LOG", "host_binding_calls.txt");
    std::remove("host_binding_calls.txt");
    qunguan::HostBinding host = host_in("standin");
    kick(host, "10001", "20002");
    kick(host, "10001", "30003");
    host.release();
    std::ifstream log("host_binding_calls.txt");
    std::stringstream text;
    text << log.rdbuf();
    checks.expect_equal(text.str(), "10001 20002\n10001 30003\n",
                        "api_kick_group called with group then member");
    return checks.finish();
  }
  if (mode == "store") {
    const qunguan::GbkText path = qunguan::make_text(full_path("store_check.ini"));
    ::DeleteFileA(path.c_str());
    checks.expect_equal(std::string(qunguan::profile_read(path, "1", "k")), "",
                        "a missing file reads as the empty text");
    std::string gbk;
    for (int i = 0; i < 6000; ++i) gbk += "广";
    struct Case {
      std::string value;
      std::string want;
    };
    const Case cases[] = {
        {"", ""},
        {std::string(10239, 'a'), std::string(10239, 'a')},
        {std::string(12000, 'a'), std::string(10239, 'a')},
        // Cut inside a character: the text ends before it, with no NUL byte inside.
        {gbk, gbk.substr(0, 10238)},
        {"a" + gbk, ("a" + gbk).substr(0, 10239)},
    };
    for (const Case& c : cases) {
      checks.expect(qunguan::profile_write(path, "1", "k", c.value), "write");
      checks.expect_equal(std::string(qunguan::profile_read(path, "1", "k")), c.want,
                          "read back a value of " + std::to_string(c.value.size()) + " bytes");
    }
    return checks.finish();
  }
  if (mode == "missing") {
    qunguan::HostBinding host = host_in("nowhere");
    kick(host, "1", "2");
  } else if (mode == "unbalanced") {
    qunguan::HostBinding host = host_in("standin-cdecl");
    kick(host, "1", "2");
  } else if (mode == "allocation") {
    qunguan::GbkText huge;
    huge.reserve(0x7FFFFFF0);  // 2 GiB: more than a 32-bit process can have
  } else if (mode == "vector") {
    std::vector<int> huge;
    huge.reserve(0x1FFFFFF0);  // 2 GiB again, within the vector's max_size
  }
  std::printf("the process went on after mode '%s'\n", mode.c_str());
  return 0;
}
