// The module as the real host meets it: qunguan.dll loaded with LoadLibraryA, every export found
// by its GBK name and called through a stdcall pointer.
//   test_host check DLL   checks every export's results byte for byte
//   test_host play OUT    plays the demo chat with qunguan.dll, cqapi.dll and 群管.ini beside
//                         this program (its folder is the host's home), GBK transcript to OUT
//   test_host offend [DLL]  sends a third offence, so the module must bind and call the host's
//                           api_kick_group; DLL is relative to this program's folder
//   test_host callback      the same with a cqapi.dll whose api_kick_group calls the module's
//                           keyword export back: both calls must return
//   test_host handoff       the same with a cqapi.dll whose api_kick_group has another thread
//                           call exports and waits for it: every call must return
//   test_host guard       the moderation exports' guards, with 群管.ini beside this program:
//                         group and member texts that are no numbers never reach the file, "€"
//                         hides no keyword, and "清空警告#" is no way past the keyword check
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"
#include "tool/chat.h"
#include "tool/chat_player.h"

namespace {

using testhost::Checks;
using testhost::Module;

struct Export {
  const char* name;
  int arguments;
};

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

class Host {
 public:
  Host(const Module& module, Checks& checks) : module_(module), checks_(checks) {}

  // Calls the export with the given arguments (null pointers allowed), checking that it removed
  // exactly its own arguments from the stack. Returns the raw result pointer.
  const char* call_raw(const char* name, std::vector<const char*> args) {
    FARPROC function = module_.find(name);
    if (!checks_.expect(function != nullptr, "export " + Checks::hex(name) + " found")) {
      return nullptr;
    }
    const testhost::CallResult result =
        testhost::call_stdcall(function, args.data(), static_cast<int>(args.size()));
    checks_.expect(result.balanced, "export " + Checks::hex(name) + " removes its " +
                                        std::to_string(args.size() * 4) + " bytes of arguments");
    return result.text;
  }

  std::string call(const char* name, std::vector<const char*> args) {
    const char* text = call_raw(name, std::move(args));
    return text == nullptr ? std::string() : std::string(text);
  }

 private:
  const Module& module_;
  Checks& checks_;
};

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
  std::snprintf(today, sizeof today, "%u/%u/%u", now.wYear, now.wMonth, now.wDay);
  checks.expect_equal(host.call(QUNGUAN_NAME_CURRENT_DATE, {}), today, "today's local date");
}

void check_null_arguments(Host& host, Checks& checks) {
  // Every export given null pointers behaves as if given empty texts. With no store and no
  // administrators the command exports may only refuse; the utilities must give the empty text.
  for (const Export& e : kExports) {
    const std::vector<const char*> nulls(static_cast<std::size_t>(e.arguments), nullptr);
    const std::string result = host.call(e.name, nulls);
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
  const char* second = host.call_raw(QUNGUAN_NAME_STRIP_BLANKS, {first});
  checks.expect_equal(second == nullptr ? "" : second, "xyz", "strip blanks of its own result");
  const char* outer = host.call_raw(QUNGUAN_NAME_TEXT_BETWEEN, {"<a|b>", "<", ">"});
  checks.expect_equal(host.call(QUNGUAN_NAME_TEXT_BETWEEN, {outer, "a", "b"}), "|",
                      "text between of its own result");

  // Slots of different exports are independent.
  const char* description = host.call_raw(QUNGUAN_NAME_INFO, {});
  const char* cut = host.call_raw(QUNGUAN_NAME_TEXT_BETWEEN, {"[z]", "[", "]"});
  host.call(QUNGUAN_NAME_STRIP_BLANKS, {"another call"});
  host.call(QUNGUAN_NAME_CURRENT_DATE, {});
  checks.expect_equal(description == nullptr ? "" : description, kDescription,
                      "the description survives calls of other exports");
  checks.expect_equal(cut == nullptr ? "" : cut, "z", "a text result survives other exports");
}

void* as_pointer(FARPROC function) { return reinterpret_cast<void*>(function); }

void check_typed_pointers(const Module& module, Checks& checks) {
  // The same exports called through ordinary typed stdcall pointers, as a C or C++ host would.
  using Text0 = const char*(__stdcall*)();
  using Text1 = const char*(__stdcall*)(const char*);
  using Text3 = const char*(__stdcall*)(const char*, const char*, const char*);
  auto info = reinterpret_cast<Text0>(as_pointer(module.find(QUNGUAN_NAME_INFO)));
  auto strip = reinterpret_cast<Text1>(as_pointer(module.find(QUNGUAN_NAME_STRIP_BLANKS)));
  auto between = reinterpret_cast<Text3>(as_pointer(module.find(QUNGUAN_NAME_TEXT_BETWEEN)));
  if (!checks.expect(info && strip && between, "typed pointers found")) return;
  checks.expect_equal(info(), kDescription, "info through a typed pointer");
  checks.expect_equal(strip(" a \r\n"), "a", "strip blanks through a typed pointer");
  checks.expect_equal(between("(q)", "(", ")"), "q", "text between through a typed pointer");
}

// The command exports for the chat player, each call stack-checked.
class ChatExports final : public hostsim::CommandExports {
 public:
  ChatExports(Host& host) : host_(host) {}
  std::string call(const char* export_name, const char* content, const char* group,
                   const char* member) override {
    return host_.call(export_name, {content, "", group, member, ""});
  }

 private:
  Host& host_;
};

std::string read_stored(const std::string& store_path, const char* section, const char* key) {
  return std::string(qunguan::profile_read(qunguan::make_text(store_path), section, key));
}

// The folder of this program, with its trailing backslash: the host's home.
using testhost::program_dir;

// Empties the host's home of an earlier run's 群管.ini and removal log, points the stand-in
// cqapi.dll at that log, and returns the store's path.
std::string fresh_host_home(const std::string& home) {
  const std::string store_path = home + "群管.ini";
  const std::string log = home + "cqapi_calls.txt";
  ::DeleteFileA(store_path.c_str());
  ::DeleteFileA(log.c_str());
  ::SetEnvironmentVariableA("CQAPI_LOG", log.c_str());
  return store_path;
}

int play(const char* out) {
  Checks checks;
  const std::string home = program_dir();
  const std::string store_path = fresh_host_home(home);
  const std::string log = home + "cqapi_calls.txt";
  const hostsim::Chat& chat = hostsim::demo_chat();
  checks.expect(hostsim::seed_store(chat, store_path), "seed 群管.ini");
  Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  Host host(module, checks);
  ChatExports exports(host);
  hostsim::FileRemovalLog removals(log);
  const std::string transcript = hostsim::play_chat(chat, exports, removals, store_path);
  std::ofstream(out, std::ios::binary) << transcript;
  return checks.finish();
}

int offend(const std::string& dll) {
  Checks checks;
  const std::string home = program_dir();
  const std::string store_path = fresh_host_home(home);
  const std::string log = home + "cqapi_calls.txt";
  const qunguan::GbkText store = qunguan::make_text(store_path);
  checks.expect(qunguan::profile_write(store, "20001", "关键字", "广告，") &&
                    qunguan::profile_write(store, "20001", "30001警告记录", "2"),
                "seed 群管.ini");
  Module module((home + dll).c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA " + dll)) return checks.finish();
  Host host(module, checks);
  const std::string reply =
      host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"广告", "", "20001", "30001", ""});
  checks.expect_equal(reply, "[name]因为违反群规被踢了", "the third offence removes the sender");
  hostsim::FileRemovalLog removals(log);
  checks.expect_equal(removals.take_new_lines(), "20001 30001\n",
                      "api_kick_group called with group then member");
  checks.expect_equal(read_stored(store_path, "20001", "30001警告记录"), "",
                      "the count starts again");
  return checks.finish();
}

int callback() {
  Checks checks;
  const std::string home = program_dir();
  const std::string store_path = fresh_host_home(home);
  const qunguan::GbkText store = qunguan::make_text(store_path);
  checks.expect(qunguan::profile_write(store, "群管", "管理员", "10001，") &&
                    qunguan::profile_write(store, "20001", "关键字", "广告，") &&
                    qunguan::profile_write(store, "20001", "30001警告记录", "2"),
                "seed 群管.ini");
  Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  Host host(module, checks);
  const std::string reply =
      host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"广告", "", "20001", "30001", ""});
  checks.expect_equal(reply, "[name]因为违反群规被踢了", "the third offence removes the sender");
  hostsim::FileRemovalLog removals(home + "cqapi_calls.txt");
  checks.expect_equal(removals.take_new_lines(),
                      "20001 30001\n尊敬的管理员[name]，非法关键字已经添加成功了\n",
                      "the keyword export called back from api_kick_group was served");
  checks.expect_equal(read_stored(store_path, "20001", "关键字"), "广告，回调，",
                      "the keyword added by the call back");
  checks.expect_equal(read_stored(store_path, "20001", "30001警告记录"), "",
                      "the count starts again");
  checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"回调", "", "20001", "30002", ""}),
                      "[name]你发送了非法内容：回调已经被警告了1次，警告三次后将被踢出本群",
                      "the locks are free for the next message");
  return checks.finish();
}

// What the waiting cqapi.dll's other thread does: the monitor's removal hands the thread's calls
// over and waits for them. Ten seconds without an answer end the host with the failure.
DWORD WINAPI send_third_offence(void* reply) {
  const HMODULE module = ::GetModuleHandleA("qunguan.dll");
  using Command =
      const char*(__stdcall*)(const char*, const char*, const char*, const char*, const char*);
  const auto monitor = reinterpret_cast<Command>(reinterpret_cast<void*>(
      module == nullptr ? nullptr : ::GetProcAddress(module, QUNGUAN_NAME_KEYWORD_MONITOR)));
  const char* text =
      monitor == nullptr ? "<no monitor export>" : monitor("广告", "", "20001", "30001", "");
  *static_cast<std::string*>(reply) = text == nullptr ? "" : text;
  return 0;
}

int hand_off() {
  Checks checks;
  const std::string home = program_dir();
  const std::string store_path = fresh_host_home(home);
  const qunguan::GbkText store = qunguan::make_text(store_path);
  checks.expect(qunguan::profile_write(store, "群管", "管理员", "10001，") &&
                    qunguan::profile_write(store, "20001", "关键字", "广告，") &&
                    qunguan::profile_write(store, "20001", "30001警告记录", "2"),
                "seed 群管.ini");
  ::SetEnvironmentVariableA("CQAPI_HAND_OFF", "1");
  Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  std::string reply;
  const HANDLE thread = ::CreateThread(nullptr, 0, send_third_offence, &reply, 0, nullptr);
  if (!checks.expect(thread != nullptr, "CreateThread")) return checks.finish();
  if (::WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) {
    std::fprintf(stderr,
                 "FAILED: the removal did not return: the host's other thread waits "
                 "for a lock that the removal holds\n");
    std::fflush(stderr);
    ::ExitProcess(1);
  }
  ::CloseHandle(thread);
  checks.expect_equal(reply, "[name]因为违反群规被踢了", "the third offence removes the sender");
  hostsim::FileRemovalLog removals(home + "cqapi_calls.txt");
  checks.expect_equal(removals.take_new_lines(),
                      "20001 30001\ndate\n尊敬的管理员[name]，非法关键字已经添加成功了\n"
                      "[name]你发送了非法内容：交接已经被警告了1次，警告三次后将被踢出本群\n",
                      "the calls of the host's other thread were served during the removal");
  checks.expect_equal(read_stored(store_path, "20001", "关键字"), "广告，交接，",
                      "the keyword added by the other thread");
  checks.expect_equal(read_stored(store_path, "20001", "30001警告记录"), "",
                      "the count starts again");
  checks.expect_equal(read_stored(store_path, "20001", "30002警告记录"), "1",
                      "the other thread's offence counted");
  return checks.finish();
}

int guard() {
  Checks checks;
  const std::string home = program_dir();
  const std::string store_path = fresh_host_home(home);
  const qunguan::GbkText store = qunguan::make_text(store_path);
  checks.expect(qunguan::profile_write(store, "群管", "管理员", "111，") &&
                    qunguan::profile_write(store, "20001", "关键字", "广告，"),
                "seed 群管.ini");
  Module module((home + "qunguan.dll").c_str());
  if (!checks.expect(module.loaded(), "LoadLibraryA qunguan.dll")) return checks.finish();
  Host host(module, checks);

  // Written raw, these would make 999 an administrator or super-administrator, whitelist 5, or
  // add a line at every offence.
  const char* const hostile[] = {
      "5\r\n[群管]\r\n管理员=999", "5\r\n白名单=5，", "123\r\n超级管理员=999", "a=b", "[群管]", ""};
  const std::string before = testhost::file_bytes(store_path);
  for (const char* name : hostile) {
    const std::string shown = Checks::hex(name);
    checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"广告", "", "20001", name, ""}),
                        "", "monitor, member " + shown);
    checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"广告", "", name, "30001", ""}),
                        "", "monitor, group " + shown);
    checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_ADMIN, {"+广告", "", name, "111", ""}),
                        "请输入正确格式：关键字+/-内容", "keyword list, group " + shown);
    checks.expect_equal(host.call(QUNGUAN_NAME_WHITELIST_ADMIN, {"+5", "", name, "111", ""}),
                        "请输入正确格式：#白名单+/-内容", "whitelist, group " + shown);
  }
  checks.expect_equal(testhost::file_bytes(store_path), before, "群管.ini keeps every byte");
  checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_ADMIN, {"+x", "", "20001", "999", ""}),
                      "你又不是管理员，添你妹的关键字啊", "999 is no administrator");

  const std::string warned = "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群";
  checks.expect_equal(host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"€广告", "", "20001", "30002", ""}),
                      warned, "a keyword after the euro sign");
  checks.expect_equal(
      host.call(QUNGUAN_NAME_KEYWORD_MONITOR, {"清空警告#30003#广告", "", "20001", "30003", ""}),
      warned, "a clear-warnings text from a member");
  checks.expect_equal(read_stored(store_path, "20001", "30003警告记录"), "1", "the count is kept");
  checks.expect_equal(host.call(QUNGUAN_NAME_TEXT_BETWEEN, {"\x80#1#", "#", "#"}), "1",
                      "text between after the euro sign");
  checks.expect_equal(host.call(QUNGUAN_NAME_STRIP_BLANKS, {"\x80 a"}),
                      "\x80"
                      "a",
                      "strip blanks after the euro sign");
  return checks.finish();
}

int check(const char* path) {
  Checks checks;
  Module module(path);
  if (!checks.expect(module.loaded(), std::string("LoadLibraryA ") + path)) return checks.finish();
  Host host(module, checks);
  for (const Export& e : kExports) {
    checks.expect(module.find(e.name) != nullptr, "export " + Checks::hex(e.name) + " found");
  }
  check_description(host, checks);
  check_text_utilities(host, checks);
  check_null_arguments(host, checks);
  check_result_lifetime(host, checks);
  check_typed_pointers(module, checks);
#if defined(__i386__)
  // The stack check itself: info takes no arguments, so a call that pushes one must be caught.
  // 32-bit only: a 64-bit callee never removes its caller's arguments.
  const char* extra[] = {"x"};
  checks.expect(!testhost::call_stdcall(module.find(QUNGUAN_NAME_INFO), extra, 1).balanced,
                "a call that leaves an argument on the stack is noticed");
#endif
  return checks.finish();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "check" && argc == 3) return check(argv[2]);
  if (mode == "play" && argc == 3) return play(argv[2]);
  if (mode == "offend" && argc <= 3) return offend(argc == 3 ? argv[2] : "qunguan.dll");
  if (mode == "callback" && argc == 2) return callback();
  if (mode == "handoff" && argc == 2) return hand_off();
  if (mode == "guard" && argc == 2) return guard();
  std::fprintf(stderr,
               "usage: test_host check DLL | play OUT | offend [DLL] | callback | handoff | "
               "guard\n");
  return 2;
}
