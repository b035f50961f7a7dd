// The module's core on Windows, below the exports: binding and calling the host's api_kick_group
// for real (LoadLibraryA of a cqapi.dll of our own, GetProcAddress, a stdcall call with the stack
// checked) and the fatal-error paths. Run as
//   core_wine_test bind        (exit 0: the removals were recorded)
//   core_wine_test missing     (must end through the fatal error: no cqapi.dll)
//   core_wine_test unbalanced  (must end through the fatal error: code 6)
//   core_wine_test allocation  (must end through the fatal error: a text too large for memory)
//   core_wine_test vector      (the same for a std::vector, through the module's operator new)
//   core_wine_test store       (exit 0: values read back through the Windows profile API)
//   core_wine_test replace     (exit 0: writes through a copy give the profile API's own bytes,
//   also
//                               while a reader holds the file open, and a failed one leaves the
//                               file and no copy behind)
//   core_wine_test stale       (exit 0: leftover copies removed unless a write may be under way)
//   core_wine_test stale-two-paths
//                              (exit 0: the same when the write under way holds the lock through
//                               another path to the folder, two_paths_link to two_paths)
// from a directory holding standin/cqapi.dll and standin-cdecl/cqapi.dll.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cqapi/host_api.h"
#include "store/profile_store.h"
#include "store/store_lock.h"
#include "tests/windows/check.h"
#include "tests/windows/module_calls.h"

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

bool exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in the folder `dir` that match `pattern`.
std::string names_matching(const std::string& dir, const char* pattern) {
  std::string names;
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((dir + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names += std::string(found.cFileName) + " ";
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

// Writes through the module's copy-and-replace give exactly the bytes that the profile API writes
// in place; a write that cannot be made leaves the file as it was and no copy behind.
int check_replace(testhost::Checks& checks) {
  const std::string dir = full_path("replace_check");
  ::CreateDirectoryA(dir.c_str(), nullptr);
  const std::string ours = dir + "\\群管.ini";
  const std::string theirs = dir + "\\in_place.ini";
  for (const std::string& path : {ours, theirs}) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
  }
  struct Write {
    const char* section;
    const char* key;
    const char* value;
  };
  const Write writes[] = {
      {"20001", "关键字", "广告，"},   {"群管", "管理员", "10001，"},
      {"20001", "白名单", "30001，"},  {"20001", "关键字", "广告，代购，"},
      {"20001", "30001警告记录", "1"}, {"20002", "关键字", ""},
      {"20001", "30001警告记录", ""},  {" 20001 ", " 白名单 ", " 30002， "},
  };
  for (const Write& w : writes) {
    checks.expect(qunguan::profile_write(qunguan::make_text(ours), w.section, w.key, w.value),
                  std::string("write ") + w.key);
    ::WritePrivateProfileStringA(w.section, w.key, w.value, theirs.c_str());
    checks.expect_equal(testhost::file_bytes(ours), testhost::file_bytes(theirs),
                        std::string("the profile API's bytes after writing ") + w.key);
  }
  checks.expect_equal(names_matching(dir, "*.tmp"), "", "no copy left after the writes");

  // A reader keeps the file open (fopen shares reading and writing, not deletion), so the copy
  // cannot be moved over it: the writes land in place all the same, with the profile API's bytes,
  // and the reader's handle sees them.
  if (std::FILE* reader = std::fopen(ours.c_str(), "rb")) {
    const Write held[] = {{"20001", "30002警告记录", "1"},
                          {"20001", "关键字", "广告，代购，刷单，"}};
    for (const Write& w : held) {
      checks.expect(qunguan::profile_write(qunguan::make_text(ours), w.section, w.key, w.value),
                    std::string("write while the file is held open: ") + w.key);
      ::WritePrivateProfileStringA(w.section, w.key, w.value, theirs.c_str());
      checks.expect_equal(testhost::file_bytes(ours), testhost::file_bytes(theirs),
                          std::string("the profile API's bytes after a held write of ") + w.key);
    }
    std::string seen;
    std::fseek(reader, 0, SEEK_SET);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, reader)) > 0;)
      seen.append(chunk, n);
    checks.expect_equal(seen, testhost::file_bytes(theirs),
                        "the reader's handle reads the written file");
    std::fclose(reader);
  } else {
    checks.expect(false, "open the store for reading");
  }
  checks.expect_equal(names_matching(dir, "*.tmp"), "", "no copy left after the held writes");

  const std::string before = testhost::file_bytes(ours);
  ::SetFileAttributesA(ours.c_str(), FILE_ATTRIBUTE_READONLY);
  checks.expect(!qunguan::profile_write(qunguan::make_text(ours), "20001", "关键字", "x，"),
                "a read-only file is not written");
  ::SetFileAttributesA(ours.c_str(), FILE_ATTRIBUTE_NORMAL);
  checks.expect_equal(testhost::file_bytes(ours), before, "the read-only file as it was");
  checks.expect_equal(names_matching(dir, "*.tmp"), "", "no copy left after the failed write");
  return checks.finish();
}

// Copies left by writers that died are removed at start; other files, and every copy while a
// write may be under way (another thread or process holds the store lock), are left alone.
int check_stale(testhost::Checks& checks) {
  const std::string dir = full_path("stale_check");
  ::CreateDirectoryA(dir.c_str(), nullptr);
  const std::string store = dir + "\\群管.ini";
  const char* ours[] = {"群管.ini.0123456789abcdef.tmp", "群管.ini.fedcba9876543210.tmp"};
  const char* others[] = {"群管.ini.0123456789abcdeg.tmp", "群管.ini.0123.tmp",
                          "群管.ini.0123456789abcdef.tmp.bak", "其他.ini.0123456789abcdef.tmp",
                          "群管.ini"};
  auto create = [&](const char* name) { std::ofstream(dir + "\\" + name) << "x"; };
  for (const char* name : ours) create(name);
  for (const char* name : others) create(name);

  // A write under way elsewhere: the lock is held by another thread.
  HANDLE taken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread writer([&] {
    const qunguan::StoreLock lock(qunguan::make_text(store));
    ::SetEvent(taken);
    ::WaitForSingleObject(release, INFINITE);
  });
  ::WaitForSingleObject(taken, INFINITE);
  qunguan::remove_stale_temporary_files(qunguan::make_text(store));
  for (const char* name : ours) {
    checks.expect(exists(dir + "\\" + name), std::string("kept while locked: ") + name);
  }
  ::SetEvent(release);
  writer.join();

  qunguan::remove_stale_temporary_files(qunguan::make_text(store));
  for (const char* name : ours) {
    checks.expect(!exists(dir + "\\" + name), std::string("removed: ") + name);
  }
  for (const char* name : others) {
    checks.expect(exists(dir + "\\" + name), std::string("not ours, kept: ") + name);
  }
  ::CloseHandle(taken);
  ::CloseHandle(release);
  return checks.finish();
}

// One folder reached by two paths (two_paths and two_paths_link, a symbolic link to it): a
// write under way through one path holds the lock that the other path's start-up clean-up and
// writes wait for, so the clean-up leaves its copy alone.
int check_stale_two_paths(testhost::Checks& checks) {
  const std::string dir = full_path("two_paths");
  const std::string link = full_path("two_paths_link");
  const std::string store = dir + "\\群管.ini";
  const std::string store_by_link = link + "\\群管.ini";
  const std::string copy = "群管.ini.0123456789abcdef.tmp";
  std::ofstream(dir + "\\" + copy) << "x";
  checks.expect(exists(link + "\\" + copy), "the link leads to the folder");

  HANDLE taken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread writer([&] {
    const qunguan::StoreLock lock(qunguan::make_text(store));
    checks.expect(lock.held(), "the writer holds the lock");
    ::SetEvent(taken);
    ::WaitForSingleObject(release, INFINITE);
  });
  ::WaitForSingleObject(taken, INFINITE);
  {
    const qunguan::StoreLock other(qunguan::make_text(store_by_link),
                                   qunguan::StoreLock::Wait::kNo);
    checks.expect(!other.held(), "the lock taken through one path is held through the other");
  }
  qunguan::remove_stale_temporary_files(qunguan::make_text(store_by_link));
  checks.expect(exists(dir + "\\" + copy), "the copy of a write under way is kept");
  ::SetEvent(release);
  writer.join();

  qunguan::remove_stale_temporary_files(qunguan::make_text(store_by_link));
  checks.expect(!exists(dir + "\\" + copy), "the copy is removed once no write is under way");
  {
    const qunguan::StoreLock other(qunguan::make_text(store_by_link),
                                   qunguan::StoreLock::Wait::kNo);
    checks.expect(other.held(), "the lock is free through the other path once released");
  }
  ::CloseHandle(taken);
  ::CloseHandle(release);
  return checks.finish();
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
    // A value with bytes after a NUL that a person wrote: the profile API writes the whole file
    // again, each line cut at its first NUL, so every change is refused, the file stays as it
    // is, and the store says why.
    {
      const char text[] = "[g]\r\nk=a\0b\r\nj=1\r\n";
      const std::string hidden(text, sizeof text - 1);
      std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << hidden;
      qunguan::ProfileFiles files;
      checks.expect(files.write_would_lose_bytes(path, "g", "k"), "a NUL with bytes after it");
      checks.expect(files.write_would_lose_bytes(path, "g", "j"), "another key of the file");
      checks.expect(!files.write(path, "g", "k", "c"), "the change of that value is refused");
      checks.expect(!files.write(path, "g", "j", "2"), "and of any other");
      std::ifstream in(path.c_str(), std::ios::binary);
      const std::string after((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      checks.expect(after.find(std::string("k=a\0b\r\n", 7)) != std::string::npos,
                    "the hidden bytes are still in the file");
    }
    return checks.finish();
  }
  if (mode == "replace") return check_replace(checks);
  if (mode == "stale") return check_stale(checks);
  if (mode == "stale-two-paths") return check_stale_two_paths(checks);
  if (mode == "missing") {
    qunguan::HostBinding host = host_in("nowhere");
    kick(host, "1", "2");
  } else if (mode == "unbalanced") {
    qunguan::HostBinding host = host_in("standin-cdecl");
    kick(host, "1", "2");
  } else if (mode == "allocation") {
    qunguan::GbkText huge;
    // 2 GiB: more than a 32-bit process can have; 128 TiB: more than a 64-bit one can.
    huge.reserve(sizeof(void*) == 4 ? 0x7FFFFFF0 : 0x7FFFFFFFFFF0);
  } else if (mode == "vector") {
    std::vector<int> huge;
    // 2 GiB (128 TiB) again, within the vector's max_size.
    huge.reserve(sizeof(void*) == 4 ? 0x1FFFFFF0 : 0x1FFFFFFFFFF0);
  }
  std::printf("the process went on after mode '%s'\n", mode.c_str());
  return 0;
}
