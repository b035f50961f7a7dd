// The module as the real host meets it: qunguan.dll loaded with LoadLibraryA, every export found
// by its GBK name and called through a stdcall pointer, results compared byte for byte.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugin/export_abi.h"
#include "testhost/check.h"
#include "testhost/module_calls.h"

namespace {

using testhost::Checks;
using testhost::Module;

// An export's name and how many 4-byte pointer arguments it takes. The count sizes the
// null-argument calls and sets the bytes the stack check expects the export to remove.
struct Export {
  const char* name;
  int arguments;
};

// main checks that each name here resolves, and check_null_arguments calls each with as many nulls
// as its count says.
const Export kExports[] = {
    {QUNGUAN_NAME_INFO, 0},
    {QUNGUAN_NAME_KEYWORD_ADMIN, 5},
    {QUNGUAN_NAME_KEYWORD_MONITOR, 5},
    {QUNGUAN_NAME_WHITELIST_ADMIN, 5},
    {QUNGUAN_NAME_LOOKUP_NICKNAME, 1},
    {QUNGUAN_NAME_TEXT_BETWEEN, 3},
    {QUNGUAN_NAME_STRIP_BLANKS, 1},
    {QUNGUAN_NAME_CURRENT_DATE, 0},
};

// Holds references to a loaded Module and to the shared Checks, so both must outlive it. Every
// call through it records whether the export was found and whether the stack came back level.
class Host {
 public:
  Host(const Module& module, Checks& checks) : module_(module), checks_(checks) {}

  // Calls the export with the given arguments (null pointers allowed), checking that it removed
  // exactly its own arguments from the stack. Returns the raw result pointer.
  const char* call_raw(const char* name, std::vector<const char*> args) {
    // A missing export is recorded as a failure and answered with nullptr, which call turns into
    // the empty text.
    FARPROC function = module_.find(name);
    if (!checks_.expect(function != nullptr, "export " + Checks::hex(name) + " found")) {
      return nullptr;
    }
    // call_stdcall pushes args from the last to the first, so args[0] ends on top as the first
    // stdcall argument.
    const testhost::CallResult result =
        testhost::call_stdcall(function, args.data(), static_cast<int>(args.size()));
    // Example: three arguments mean the export must pop 12 bytes. An export that leaves them makes
    // esp after the call differ from esp before the pushes, so balanced is false.
    checks_.expect(result.balanced, "export " + Checks::hex(name) + " removes its " +
                                        std::to_string(args.size() * 4) + " bytes of arguments");
    return result.text;
  }

  // Copies the result into a std::string at once. A null result, including that of a missing
  // export, becomes the empty text.
  std::string call(const char* name, std::vector<const char*> args) {
    const char* text = call_raw(name, std::move(args));
    return text == nullptr ? std::string() : std::string(text);
  }

 private:
  const Module& module_;
  Checks& checks_;
};

// Each entry's lines are separated by CRLF, and the entries by "-----" lines.
const char kDescription[] =
    "非法关键字添加删除\r\n101\r\nVarnowel\r\n关键字添加删除\r\n#关键字\r\n+/-内容\r\n\r\n"
    "非法关键字\r\n1\r\n假\r\n-----\r\n"
    "非法关键字监测\r\n101\r\nVarnowel\r\n关键字监测\r\n\r\n内容\r\n\r\n"
    "非法关键字监测\r\n1\r\n假\r\n-----\r\n"
    "关键字白名单\r\n101\r\nVarnowel\r\n关键字白名单\r\n白名单\r\n+/-QQ\r\n\r\n"
    "关键字白名单监测\r\n1\r\n假\r\n";

void check_description(Host& host, Checks& checks) {
  const std::string first = host.call(QUNGUAN_NAME_INFO, {});
  checks.expect_equal(first, kDescription, "info returns the description");
  // The size is checked apart from kDescription, so a change to the expected text alone still
  // fails here.
  checks.expect(first.size() == 265, "the description is 265 bytes");
  checks.expect_equal(host.call(QUNGUAN_NAME_INFO, {}), first, "info is the same on every call");
}

void check_text_utilities(Host& host, Checks& checks) {
  struct Between {
    const char* source;
    const char* left;
    const char* right;
    const char* want;
  };
  // Each row is source, left, right and the expected text. The rows cover letter case ("[B]x[/b]"
  // with "[b]" and "[/B]" gives "x"), an absent left marker, an empty left or right marker, and
  // repeated markers ("a#b#c" gives "b").
  const Between between[] = {
      {"清空警告#10001#", "清空警告#", "#", "10001"},
      {"abcabc", "ab", "bc", "ca"},
      {"[B]x[/b]", "[b]", "[/B]", "x"},
      {"abcdefgh", "xyz", "fg", "bcde"},
      {"a#b#c", "#", "#", "b"},
      {"abc#", "x", "#", ""},
      {"abc#def", "", "#", "abc"},
      {"abc", "a", "", ""},
  };
  for (const Between& c : between) {
    checks.expect_equal(host.call(QUNGUAN_NAME_TEXT_BETWEEN, {c.source, c.left, c.right}), c.want,
                        std::string("text between in ") + Checks::hex(c.source));
  }

  struct Strip {
    const char* text;
    const char* want;
  };
  // Spaces and CRLF pairs go, but a lone \r stays. A backslash followed by r also goes as one
  // blank, so "C:\\root" becomes "C:oot".
  const Strip strip[] = {
      {"a b c", "abc"},      {"a\r \nb", "ab"},    {"a\rb", "a\rb"},
      {"C:\\root", "C:oot"}, {"\r\r\n\n", "\r\n"}, {"\r\\r\n", "\r\n"},
  };
  for (const Strip& c : strip) {
    checks.expect_equal(host.call(QUNGUAN_NAME_STRIP_BLANKS, {c.text}), c.want,
                        std::string("strip blanks of ") + Checks::hex(c.text));
  }

  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char today[32];
  // The expected text is year/month/day from the local clock with no leading zeros: month 3 and
  // day 5 appear as "3" and "5".
  std::snprintf(today, sizeof today, "%u/%u/%u", now.wYear, now.wMonth, now.wDay);
  checks.expect_equal(host.call(QUNGUAN_NAME_CURRENT_DATE, {}), today, "today's local date");
}

void check_null_arguments(Host& host, Checks& checks) {
  // Every export given null pointers behaves as if given empty texts. With no store and no
  // administrators the command exports may only refuse; the utilities must give the empty text.
  for (const Export& e : kExports) {
    // Gives one null pointer per argument. A zero-argument export gets an empty vector, so count
    // is 0 and nothing is pushed.
    const std::vector<const char*> nulls(static_cast<std::size_t>(e.arguments), nullptr);
    const std::string result = host.call(e.name, nulls);
    // The names are compared as std::string, because e.name and the macro may be different
    // pointers to equal text.
    if (e.name == std::string(QUNGUAN_NAME_TEXT_BETWEEN) ||
        e.name == std::string(QUNGUAN_NAME_STRIP_BLANKS) ||
        e.name == std::string(QUNGUAN_NAME_LOOKUP_NICKNAME)) {
      checks.expect_equal(result, "", "null arguments to " + Checks::hex(e.name));
    }
  }
}

void check_result_lifetime(Host& host, Checks& checks) {
  // The previous result passed back in as the next argument.
  const char* first = host.call_raw(QUNGUAN_NAME_STRIP_BLANKS, {"x y z"});
  // first is the module's own result pointer, handed back unchanged as the argument.
  const char* second = host.call_raw(QUNGUAN_NAME_STRIP_BLANKS, {first});
  checks.expect_equal(second == nullptr ? "" : second, "xyz", "strip blanks of its own result");
  const char* outer = host.call_raw(QUNGUAN_NAME_TEXT_BETWEEN, {"<a|b>", "<", ">"});
  checks.expect_equal(host.call(QUNGUAN_NAME_TEXT_BETWEEN, {outer, "a", "b"}), "|",
                      "text between of its own result");

  // Slots of different exports are independent.
  const char* description = host.call_raw(QUNGUAN_NAME_INFO, {});
  // description and cut stay raw pointers across the later calls to other exports. The checks
  // below read what those buffers hold afterwards.
  const char* cut = host.call_raw(QUNGUAN_NAME_TEXT_BETWEEN, {"[z]", "[", "]"});
  host.call(QUNGUAN_NAME_STRIP_BLANKS, {"another call"});
  host.call(QUNGUAN_NAME_CURRENT_DATE, {});
  checks.expect_equal(description == nullptr ? "" : description, kDescription,
                      "the description survives calls of other exports");
  checks.expect_equal(cut == nullptr ? "" : cut, "z", "a text result survives other exports");
}

// Goes through void* so that the FARPROC can be cast to each typed function pointer.
void* as_pointer(FARPROC function) { return reinterpret_cast<void*>(function); }

void check_typed_pointers(const Module& module, Checks& checks) {
  // The same exports called through ordinary typed stdcall pointers, as a C or C++ host would.
  using Text0 = const char*(__stdcall*)();
  using Text1 = const char*(__stdcall*)(const char*);
  using Text3 = const char*(__stdcall*)(const char*, const char*, const char*);
  // find may give null, and the cast keeps it null. The check at 597 returns before any of the
  // pointers is called.
  auto info = reinterpret_cast<Text0>(as_pointer(module.find(QUNGUAN_NAME_INFO)));
  auto strip = reinterpret_cast<Text1>(as_pointer(module.find(QUNGUAN_NAME_STRIP_BLANKS)));
  auto between = reinterpret_cast<Text3>(as_pointer(module.find(QUNGUAN_NAME_TEXT_BETWEEN)));
  if (!checks.expect(info && strip && between, "typed pointers found")) return;
  checks.expect_equal(info(), kDescription, "info through a typed pointer");
  checks.expect_equal(strip(" a \r\n"), "a", "strip blanks through a typed pointer");
  checks.expect_equal(between("(q)", "(", ")"), "q", "text between through a typed pointer");
}

}  // namespace

int main(int argc, char** argv) {
  Checks checks;
  // The module path is the first command-line argument, else qunguan.dll as LoadLibraryA finds it.
  const char* path = argc > 1 ? argv[1] : "qunguan.dll";
  Module module(path);
  // Without the module no other check can run, so the result is reported at once.
  if (!checks.expect(module.loaded(), std::string("LoadLibraryA ") + path)) return checks.finish();
  Host host(module, checks);
  // Each name in kExports must resolve, whatever the later checks do with it.
  for (const Export& e : kExports) {
    checks.expect(module.find(e.name) != nullptr, "export " + Checks::hex(e.name) + " found");
  }
  check_description(host, checks);
  check_text_utilities(host, checks);
  check_null_arguments(host, checks);
  check_result_lifetime(host, checks);
  check_typed_pointers(module, checks);
  // The stack check itself: info takes no arguments, so a call that pushes one must be caught.
  const char* extra[] = {"x"};
  // info pops nothing, so esp ends 4 bytes below where it started, and balanced must come back
  // false.
  checks.expect(!testhost::call_stdcall(module.find(QUNGUAN_NAME_INFO), extra, 1).balanced,
                "a call that leaves an argument on the stack is noticed");
  return checks.finish();
}
