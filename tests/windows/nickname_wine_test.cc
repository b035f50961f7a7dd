// The nickname export of qunguan.dll as a host calls it: the DLL loaded from this program's
// directory, the export found by its GBK name and called as a stdcall function, the fetch made
// by WinINet. Runs under Wine through tests/nickname_server.py, which puts its 127.0.0.1 address
// in QUNGUAN_NICKNAME_HOST. Prints each failed check and a last line "N passed, M failed"; the
// exit status is non-zero when a check failed.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/nickname_cases.h"

namespace {

using TextFunction = const char*(__stdcall*)(const char*);

constexpr char kLookupNicknameName[] = "\xBB\xF1\xC8\xA1\xEA\xC7\xB3\xC6";       // 获取昵称
constexpr char kStripBlanksName[] = "\xC8\xA5\xBF\xD5\xB8\xF1\xBB\xBB\xD0\xD0";  // 去空格换行

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

void check_equal(const std::string& got, const std::string& expected, const std::string& what) {
  check(got == expected, what + ": got \"" + got + "\", expected \"" + expected + "\"");
}

std::string text(const char* result) { return result == nullptr ? "(null)" : result; }

std::string request_line(const std::string& number) {
  return nickname_cases::kRequestPrefix + number + nickname_cases::kRequestSuffix;
}

std::vector<std::string> lines_of(const std::string& head) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= head.size();) {
    std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

double seconds_since(DWORD started) { return (::GetTickCount() - started) / 1000.0; }

class Module {
 public:
  Module() : module_(::LoadLibraryA("qunguan.dll")) {
    if (module_ == nullptr) return;
    lookup_ = find(kLookupNicknameName);
    strip_ = find(kStripBlanksName);
  }
  ~Module() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool ready() const { return lookup_ != nullptr && strip_ != nullptr; }
  std::string lookup(const char* number) const { return text(lookup_(number)); }
  std::string strip(const char* text_in) const { return text(strip_(text_in)); }
  // The first line of the request the server received before this call.
  std::string last_request_line() const { return lines_of(lookup("last")).front(); }

 private:
  TextFunction find(const char* name) const {
    return reinterpret_cast<TextFunction>(reinterpret_cast<void*>(::GetProcAddress(module_, name)));
  }

  HMODULE module_;
  TextFunction lookup_ = nullptr;
  TextFunction strip_ = nullptr;
};

void check_answers(const Module& module) {
  for (const nickname_cases::Case& c : nickname_cases::kCases) {
    check_equal(module.lookup(c.number), c.expected, std::string("lookup of ") + c.number);
  }
  check_equal(module.lookup(nullptr), "", "lookup of a null pointer");
}

void check_request(const Module& module, const std::string& endpoint) {
  const std::vector<std::string> lines = lines_of(module.lookup("echo"));
  check_equal(lines.front(), request_line("echo"), "request line");
  bool accept_seen = false;
  for (const std::string& line : lines) {
    if (line.compare(0, 7, "Accept:") != 0) continue;
    accept_seen = true;
    check_equal(line, "Accept: */*", "accept header");
  }
  check(accept_seen, "an Accept header is sent");
  check(has_line(lines, nickname_cases::kUserAgentLine), "user agent header");
  check(has_line(lines, "Host: " + endpoint), "host header");

  struct Sent {
    const char* number;
    const char* sent;
  };
  const Sent sent_cases[] = {
      {"", ""},           {"12#34", "12"},  {"a<b>{c}|d^e`f", "a<b>{c}|d^e`f"},
      {"%41%2", "%41%2"}, {"1 2", "1%202"},
  };
  for (const Sent& c : sent_cases) {
    check_equal(module.lookup(c.number), c.number, std::string("lookup of ") + c.number);
    check_equal(module.last_request_line(), request_line(c.sent),
                std::string("request for ") + c.number);
  }

  // The object "/fcg-bin/cgi_get_score.fcg?mask=7&uins=<number>" is sent up to 2047 bytes.
  const std::string longest(2008, '7');
  check_equal(module.lookup(longest.c_str()), longest, "lookup of the longest number");
  check_equal(module.last_request_line(), request_line(longest), "request of the longest number");
  for (const std::string& refused : {longest + "7", std::string("1\r\nX-Extra: 1")}) {
    check_equal(module.lookup(refused.c_str()), refused, "lookup of a number that is not sent");
    check_equal(module.last_request_line(), request_line(longest), "no request for " + refused);
  }
}

void check_time_outs(const Module& module) {
  // A lookup of "hang" (the server reads the request and never answers) waits for its time-out
  // without holding the module: other exports, and the lookup itself, answer meanwhile.
  std::atomic<bool> hang_done{false};
  double hang_seconds = 0;
  std::string hang_result;
  std::thread hanging([&] {
    const DWORD started = ::GetTickCount();
    hang_result = module.lookup("hang");
    hang_seconds = seconds_since(started);
    hang_done = true;
  });
  bool waiting = false;
  for (int i = 0; i < 250 && !waiting; ++i) {
    waiting = module.last_request_line() == request_line("hang");
    if (!waiting) ::Sleep(20);
  }
  check(waiting, "the server receives the hanging request");
  check_equal(module.strip("a b"), "ab", "another export during a lookup");
  check(!hang_done, "another export answers while a lookup waits");
  hanging.join();
  std::printf("hang (never answers): %.2f s\n", hang_seconds);
  check_equal(hang_result, "hang", "lookup of a server that never answers");
  check(hang_seconds < 30, "a server that never answers costs at most the time-out");

  struct Slow {
    const char* number;
    const char* expected;
    const char* what;
  };
  const Slow slow[] = {
      {"to-blackhole", "to-blackhole", "redirects to a port whose connections never set up"},
      {"drip", nickname_cases::kName26, "sends a name, then a byte a second without end"},
  };
  for (const Slow& c : slow) {
    const DWORD started = ::GetTickCount();
    const std::string result = module.lookup(c.number);
    const double seconds = seconds_since(started);
    std::printf("%s (%s): %.2f s\n", c.number, c.what, seconds);
    check_equal(result, c.expected, std::string("lookup of ") + c.number);
    check(seconds < 30, std::string(c.number) + " costs at most the time-outs");
  }
}

// The lookup's worker may outlive the call (here the server takes 19 s to send its head, the
// call gives up after 10): it keeps the module loaded until it ends, and the module then unloads
// by itself. A new load opens a new WinINet session.
void check_unload_during_a_transfer() {
  {
    const Module module;
    check(module.ready(), "qunguan.dll loads and has both exports");
    if (!module.ready()) return;
    const DWORD started = ::GetTickCount();
    check_equal(module.lookup("slow-head"), "slow-head", "lookup of a server with a slow head");
    std::printf("slow-head (sends its head a byte a second, for 19 s): %.2f s\n",
                seconds_since(started));
  }
  check(::GetModuleHandleA("qunguan.dll") != nullptr,
        "a worker still running keeps the module loaded after FreeLibrary");
  bool unloaded = false;
  for (int i = 0; i < 300 && !unloaded; ++i) {
    unloaded = ::GetModuleHandleA("qunguan.dll") == nullptr;
    if (!unloaded) ::Sleep(100);
  }
  check(unloaded, "the module unloads when its last worker ends");

  const Module module;
  check(module.ready() && module.lookup("name26") == nickname_cases::kName26,
        "lookup after the module was unloaded and loaded again");
}

}  // namespace

// With the argument "unload", only check_unload_during_a_transfer (it needs a module that no
// other lingering worker keeps loaded); without, the rest.
int main(int argc, char** argv) {
  char endpoint[256] = {};
  const DWORD length =
      ::GetEnvironmentVariableA("QUNGUAN_NICKNAME_HOST", endpoint, sizeof endpoint);
  if (length == 0 || length >= sizeof endpoint || std::strncmp(endpoint, "127.0.0.1:", 10) != 0) {
    std::printf("run through tests/nickname_server.py, which sets QUNGUAN_NICKNAME_HOST\n");
    std::printf("0 passed, 1 failed\n");
    return 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "unload") == 0) {
    check_unload_during_a_transfer();
  } else {
    const Module module;
    check(module.ready(), "qunguan.dll loads and has both exports");
    if (module.ready()) {
      check_answers(module);
      check_request(module, endpoint);
      check_time_outs(module);
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
