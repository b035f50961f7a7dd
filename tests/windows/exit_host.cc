// A host that loads qunguan.dll, calls every kind of export and then ends the way real hosts do:
//   exit_host keep    returns from main without FreeLibrary (most hosts never unload plug-ins)
//   exit_host free    calls FreeLibrary, then returns from main
//   exit_host thread  a second thread calls exit() while this one keeps calling exports
// The DLL and 群管.ini lie beside this program (its folder is the host's home). Prints each
// failed check and "N passed, M failed"; the exit status must be 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

namespace {

using Text0 = const char*(__stdcall*)();
using Text1 = const char*(__stdcall*)(const char*);
using Text3 = const char*(__stdcall*)(const char*, const char*, const char*);
using Text5 = const char*(__stdcall*)(const char*, const char*, const char*, const char*,
                                      const char*);

HMODULE module = nullptr;

template <class F>
F find(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

std::string text(const char* result) { return result == nullptr ? "" : result; }

using testhost::program_dir;

void call_every_kind_of_export(testhost::Checks& checks) {
  checks.expect(text(find<Text0>(QUNGUAN_NAME_INFO)()).size() == 265, "info");
  checks.expect_equal(
      text(find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN)("<<1234567890123456>>", "<<", ">>")),
      "1234567890123456", "text between");
  checks.expect_equal(text(find<Text1>(QUNGUAN_NAME_STRIP_BLANKS)("a long text with blanks")),
                      "alongtextwithblanks", "strip blanks");
  checks.expect(!text(find<Text0>(QUNGUAN_NAME_CURRENT_DATE)()).empty(), "current date");
  // The endpoint is a closed local port: the number comes back.
  checks.expect_equal(text(find<Text1>(QUNGUAN_NAME_LOOKUP_NICKNAME)("12345")), "12345",
                      "nickname");
  checks.expect(
      !text(find<Text5>(QUNGUAN_NAME_KEYWORD_ADMIN)("+广告", "", "20001", "10001", "")).empty(),
      "keyword admin");
  checks.expect(
      !text(find<Text5>(QUNGUAN_NAME_KEYWORD_MONITOR)("来看广告", "", "20001", "30001", ""))
           .empty(),
      "a warning");
  checks.expect(
      !text(find<Text5>(QUNGUAN_NAME_WHITELIST_ADMIN)("+30002", "", "20001", "10001", "")).empty(),
      "whitelist admin");
}

DWORD WINAPI exit_soon(void*) {
  ::Sleep(50);
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ending = argc > 1 ? argv[1] : "";
  if (ending != "keep" && ending != "free" && ending != "thread") {
    std::fprintf(stderr, "usage: exit_host keep|free|thread\n");
    return 2;
  }
  testhost::Checks checks;
  const std::string home = program_dir();
  const qunguan::GbkText store = qunguan::make_text(home + "群管.ini");
  ::DeleteFileA(store.c_str());
  checks.expect(qunguan::profile_write(store, "群管", "超级管理员", "10001"), "seed 群管.ini");
  module = ::LoadLibraryA((home + "qunguan.dll").c_str());
  if (!checks.expect(module != nullptr, "LoadLibraryA qunguan.dll")) return checks.finish();
  call_every_kind_of_export(checks);

  if (ending == "free") {
    checks.expect(::FreeLibrary(module) != 0, "FreeLibrary");
  } else if (ending == "thread") {
    const int status = checks.finish();
    if (status != 0) return status;
    ::CloseHandle(::CreateThread(nullptr, 0, exit_soon, nullptr, 0, nullptr));
    auto info = find<Text0>(QUNGUAN_NAME_INFO);
    auto strip = find<Text1>(QUNGUAN_NAME_STRIP_BLANKS);
    for (int i = 0; i < 2000000; ++i) {
      info();
      strip("a b c d e f g h i j k l m n o p q r s t u v w x y z");
    }
    std::printf("exit() on the other thread did not end the process\n");
    return 4;
  }
  return checks.finish();
}
