// The Windows store's copy of 群管.ini is never stale: every way in which another process changes
// the file is seen at the next read. Each change is made by another program (this one, started
// again in one of its helper modes), in a folder of its own, three times: on a copy read right
// after the file was written, with the folder's change notifications and without them (as on a
// share that offers none), and on a copy read once the file had been left alone for a while,
// where the file's stamp alone must tell:
//   - an edit in place that changes the file's size;
//   - an edit in place that keeps the size, with the creation and last-write times set back;
//   - a rename of another file over it, of the same size and with the same times;
//   - a deletion;
//   - a second host's save (its own store, through a copy moved over the file);
//   - the module's own save, then an edit that keeps size and times;
//   - (without notifications) an edit after the copy has settled.
// Each of them also on stores that hold bytes the module leaves to the system's profile
// services, whose own cache re-reads a file only when its last-write time changes: 0x80 ("€" in
// code page 936), 0xFF, a lead byte right before a line end, a lead byte before a byte that
// cannot follow it, and a UTF-8 byte-order mark. Then: another program holding the file with no
// sharing and with read sharing only (the module keeps its copy, its save waits for the holder and
// then fails, and succeeds once the holder lets go); and a last-write time in the future, which
// settles like any other once it has been seen unchanged. Run from a writable folder:
//   profile_changes_wine_test                               (exit 0: every change seen)
// and, by itself:
//   profile_changes_wine_test edit PATH HEX [keep-times]    (writes the bytes into PATH in place)
//   profile_changes_wine_test replace PATH HEX              (moves a file of them over PATH, with
//                                                            PATH's size and times)
//   profile_changes_wine_test delete PATH
//   profile_changes_wine_test hold PATH SHARE MS            (opens PATH with that share mode,
//                                                            makes PATH.held, waits MS ms)
//   profile_changes_wine_test save PATH SECTION KEY VALUE   (a second host's save)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "store/folder_changes_win32.h"
#include "store/profile_store.h"
#include "tests/windows/check.h"

namespace {

std::string to_hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

struct Times {
  FILETIME created{};
  FILETIME written{};
};

bool times_of(const std::string& path, Times& times) {
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileTime(file, &times.created, nullptr, &times.written) != 0;
  ::CloseHandle(file);
  return ok;
}

// Writes `bytes` into the file at `path` (made anew when missing, cut to them when longer),
// and with `times` sets its creation and last-write times afterwards.
bool write_in_place(const std::string& path, const std::string& bytes, const Times* times) {
  const HANDLE file =
      ::CreateFileA(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && ::SetEndOfFile(file);
  if (ok && times != nullptr) ok = ::SetFileTime(file, &times->created, nullptr, &times->written);
  return ::CloseHandle(file) && ok;
}

// The helper modes: what another program does to the file.
int helper(int argc, char** argv) {
  const std::string mode = argv[1];
  const std::string path = argc > 2 ? argv[2] : "";
  if (mode == "edit" && argc >= 4) {
    Times times;
    const bool keep = argc > 4;
    if (keep && !times_of(path, times)) return 3;
    return write_in_place(path, from_hex(argv[3]), keep ? &times : nullptr) ? 0 : 4;
  }
  if (mode == "replace" && argc == 4) {
    Times times;
    if (!times_of(path, times)) return 3;
    const std::string other = path + ".other";
    if (!write_in_place(other, from_hex(argv[3]), &times)) return 4;
    return ::MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
  }
  if (mode == "delete" && argc == 3) return ::DeleteFileA(path.c_str()) ? 0 : 4;
  if (mode == "hold" && argc == 5) {
    const HANDLE held =
        ::CreateFileA(path.c_str(), GENERIC_READ, static_cast<DWORD>(std::stoul(argv[3])), nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
    if (!write_in_place(path + ".held", "1", nullptr)) return 4;
    ::Sleep(static_cast<DWORD>(std::stoul(argv[4])));
    ::CloseHandle(held);
    return 0;
  }
  if (mode == "save" && argc == 6) {
    qunguan::ProfileFiles second_host;
    return second_host.write(qunguan::make_text(path), argv[3], argv[4], argv[5]) ? 0 : 4;
  }
  return 2;
}

// Starts this program again with `arguments`: another program, to the store. The process handle,
// or null.
HANDLE start_helper(const std::string& arguments) {
  char program[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return nullptr;
  std::string command = "\"" + std::string(program) + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits for a helper started by start_helper; whether it ended with status 0.
bool wait_helper(HANDLE process) {
  if (process == nullptr) return false;
  ::WaitForSingleObject(process, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return status == 0;
}

// Runs this program again with `arguments` and waits for it.
bool run_helper(const std::string& arguments) { return wait_helper(start_helper(arguments)); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Bytes that the module leaves to the profile API, and where they go in a store.
struct ServicesBytes {
  const char* what;
  const char* front;  // before the first section
  const char* line;   // a line of section [h]
};
const ServicesBytes kNoServicesBytes = {"", "", ""};
const ServicesBytes kServicesBytes[] = {
    {"0x80", "",
     "e=\x80"
     "5\r\n"},
    {"0xFF", "",
     "e=\xFF"
     "5\r\n"},
    {"a lead byte before the line end", "", "e=5\xB9\r\n"},
    {"a lead byte before a byte that cannot follow it", "",
     "e=\xB9\x7F"
     "5\r\n"},
    {"a byte-order mark", "\xEF\xBB\xBF", ""},
};
// Those of the stores of the cases under way.
const ServicesBytes* services_bytes = &kNoServicesBytes;
int services_kind = 0;  // for the cases' folder names: 0 for none, then 1, 2, ...

// The store before each change, and after it: "old", "new" and "mid" are of one size, so that
// a change of the value alone keeps the file's size.
std::string store_with(const std::string& value) {
  return std::string(services_bytes->front) + "[g]\r\n管理员=1，\r\nk=" + value +
         "\r\n[h]\r\nj=1\r\n" + services_bytes->line;
}

struct Change {
  const char* what;
  // Makes the change; `files` is the module's store, `path` the file. Returns whether it could.
  bool (*make)(qunguan::ProfileFiles& files, const std::string& path);
  const char* value_after;  // of k in [g]
};

const Change kChanges[] = {
    {"an edit in place that changes the size",
     [](qunguan::ProfileFiles&, const std::string& path) {
       return run_helper("edit " + quoted(path) + " " + to_hex(store_with("newer")));
     },
     "newer"},
    {"an edit in place that keeps the size and sets the times back",
     [](qunguan::ProfileFiles&, const std::string& path) {
       return run_helper("edit " + quoted(path) + " " + to_hex(store_with("new")) + " keep");
     },
     "new"},
    {"another file renamed over it, of the same size and with the same times",
     [](qunguan::ProfileFiles&, const std::string& path) {
       return run_helper("replace " + quoted(path) + " " + to_hex(store_with("new")));
     },
     "new"},
    {"a deletion",
     [](qunguan::ProfileFiles&, const std::string& path) {
       return run_helper("delete " + quoted(path));
     },
     ""},
    {"a second host's save",
     [](qunguan::ProfileFiles&, const std::string& path) {
       return run_helper("save " + quoted(path) + " g k new");
     },
     "new"},
    {"the module's own save, then an edit that keeps size and times",
     [](qunguan::ProfileFiles& files, const std::string& path) {
       if (!files.write(qunguan::make_text(path), "g", "k", "mid")) return false;
       if (std::string(files.read(qunguan::make_text(path), "g", "k")) != "mid") return false;
       return run_helper("edit " + quoted(path) + " " + to_hex(store_with("new")) + " keep");
     },
     "new"},
};

enum class Copy { kYoungNotified, kYoung, kSettled };

std::string case_folder(const std::string& directory, int number, Copy copy) {
  static const char* const kinds[] = {"young_notified", "young", "settled"};
  return directory + "\\store_changes_" + std::to_string(number) + "_" +
         kinds[static_cast<int>(copy)] +
         (services_kind > 0 ? "_services" + std::to_string(services_kind) : "");
}

bool prepare(testhost::Checks& checks, const std::string& folder) {
  ::CreateDirectoryA(folder.c_str(), nullptr);
  const std::string path = folder + "\\群管.ini";
  return checks.expect(write_in_place(path, store_with("old"), nullptr), "write " + path);
}

void check_change(testhost::Checks& checks, const Change& change, const std::string& folder,
                  Copy copy) {
  static const char* const kinds[] = {" (young copy, notifications)",
                                      " (young copy, no notifications)", " (settled copy)"};
  const std::string what = change.what + std::string(kinds[static_cast<int>(copy)]) +
                           (services_kind > 0 ? std::string(" (bytes left to the services: ") +
                                                    services_bytes->what + ")"
                                              : "");
  const std::string path = folder + "\\群管.ini";
  // A settled copy is trusted on its stamp alone, with or without notifications.
  qunguan::FolderChanges::set_enabled_for_testing(copy == Copy::kYoungNotified);
  qunguan::ProfileFiles files;
  const qunguan::GbkText file = qunguan::make_text(path);
  const std::string_view keys[] = {"管理员", "k"};
  qunguan::GbkText values[2];
  files.read_each(file, "g", keys, values, 2);
  checks.expect_equal(std::string(values[1]), "old", what + ": the copy before");
  checks.expect_equal(std::string(files.read(file, "g", "k")), "old", what + ": read before");
  // A second read that trusts the copy: the change must still be seen after it.
  files.read(file, "h", "j");
  if (!checks.expect(change.make(files, path), what + ": made")) return;
  files.read_each(file, "g", keys, values, 2);
  checks.expect_equal(std::string(values[1]), change.value_after, what + ": the next read");
  checks.expect_equal(std::string(files.read(file, "g", "k")), change.value_after,
                      what + ": the read after");
  qunguan::FolderChanges::set_enabled_for_testing(true);
}

// Another program holds the file open (no sharing, or read sharing only) while the module reads
// and saves: the module's copy stays (the administrator is still one), the save waits about half
// a second for the holder and then fails without touching the file, and once the holder has let
// go the next save succeeds.
void check_holder(testhost::Checks& checks, const std::string& directory, DWORD share) {
  const std::string what = share == 0 ? "held with no sharing" : "held with read sharing only";
  const std::string folder = directory + "\\store_held_" + std::to_string(share);
  if (!prepare(checks, folder)) return;
  const std::string path = folder + "\\群管.ini";
  const qunguan::GbkText file = qunguan::make_text(path);
  qunguan::ProfileFiles files;
  checks.expect_equal(std::string(files.read(file, "g", "k")), "old", what + ": before");
  // The marker of an earlier run must not pass for this holder's.
  const std::string marker = path + ".held";
  ::DeleteFileA(marker.c_str());
  const HANDLE holder =
      start_helper("hold " + quoted(path) + " " + std::to_string(share) + " 4000");
  for (int waited = 0; ::GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; ++waited) {
    if (!checks.expect(waited < 300, what + ": the holder opened the file")) return;
    ::Sleep(50);
  }
  checks.expect_equal(std::string(files.read(file, "g", "管理员")), "1，",
                      what + ": the administrators while held");
  const DWORD before = ::GetTickCount();
  checks.expect(!files.write(file, "g", "k", "new"), what + ": the save fails");
  const DWORD waited = ::GetTickCount() - before;
  checks.expect(waited >= 450 && waited < 3000,
                what + ": the save waited for the holder about half a second, not " +
                    std::to_string(waited) + " ms");
  checks.expect_equal(std::string(files.read(file, "g", "管理员")), "1，",
                      what + ": the administrators after the failed save");
  checks.expect_equal(std::string(files.read(file, "g", "k")), "old",
                      what + ": the value after the failed save");
  checks.expect(wait_helper(holder), what + ": the holder ended");
  checks.expect(files.write(file, "g", "k", "new"), what + ": the save once let go");
  checks.expect_equal(std::string(files.read(file, "g", "k")), "new", what + ": after");
}

// A file whose last-write time lies ahead of the clock settles once it has been seen unchanged
// for the settling time: from then on a read loads nothing (without notifications, a young copy
// is loaded again at every read), and an edit that keeps the times is still seen.
void check_future_time(testhost::Checks& checks, const std::string& directory) {
  struct Case {
    const char* name;
    std::int64_t ahead_seconds;  // negative: in the past
  };
  const Case cases[] = {
      {"an hour back", -3600}, {"eight hours ahead", 8 * 3600}, {"a year ahead", 366 * 86400}};
  qunguan::FolderChanges::set_enabled_for_testing(false);
  qunguan::ProfileFiles files;
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    const std::string folder = directory + "\\store_time_" + std::to_string(paths.size());
    paths.push_back(folder + "\\群管.ini");
    if (!prepare(checks, folder)) return;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER moved{};
    moved.LowPart = now.dwLowDateTime;
    moved.HighPart = now.dwHighDateTime;
    moved.QuadPart += static_cast<std::uint64_t>(c.ahead_seconds * 10'000'000);
    const FILETIME written{moved.LowPart, moved.HighPart};
    const HANDLE handle =
        ::CreateFileA(paths.back().c_str(), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    checks.expect(
        handle != INVALID_HANDLE_VALUE && ::SetFileTime(handle, nullptr, nullptr, &written) != 0,
        std::string(c.name) + ": time set");
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    checks.expect_equal(std::string(files.read(qunguan::make_text(paths.back()), "g", "k")), "old",
                        std::string(c.name) + ": first read");
  }
  ::Sleep(2200);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string what = cases[i].name;
    const qunguan::GbkText file = qunguan::make_text(paths[i]);
    checks.expect_equal(std::string(files.read(file, "g", "k")), "old", what + ": seen unchanged");
    const std::uint64_t loads = qunguan::profile_file_loads();
    for (int n = 0; n < 5; ++n) files.read(file, "g", "k");
    checks.expect(qunguan::profile_file_loads() == loads, what + ": settled reads load nothing");
    checks.expect(
        run_helper("edit " + quoted(paths[i]) + " " + to_hex(store_with("new")) + " keep"),
        what + ": edited");
    checks.expect_equal(std::string(files.read(file, "g", "k")), "new",
                        what + ": an edit that keeps the times");
  }
  qunguan::FolderChanges::set_enabled_for_testing(true);
}

// The notifications themselves: a change in the folder is told once, and told again at the next
// change; a folder that cannot be watched has no watch; ending the watches with reads under way
// returns (each read cancelled and waited for).
bool told_within(qunguan::FolderChanges& changes, int watch, DWORD ms) {
  for (DWORD waited = 0;; waited += 20) {
    if (changes.changed(watch)) return true;
    if (waited >= ms) return false;
    ::Sleep(20);
  }
}

void check_notifications(testhost::Checks& checks, const std::string& directory) {
  const std::string folder = directory + "\\folder_changes";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  const std::string other = directory + "\\folder_changes_other";
  ::CreateDirectoryA(other.c_str(), nullptr);
  qunguan::FolderChanges changes;
  const int watch = changes.watch(qunguan::make_text(folder));
  if (!checks.expect(watch >= 0, "a folder is watched")) return;
  checks.expect(changes.watch(qunguan::make_text(folder)) == watch, "the same watch again");
  const int other_watch = changes.watch(qunguan::make_text(other));
  checks.expect(other_watch >= 0 && other_watch != watch, "another folder, another watch");
  checks.expect(!told_within(changes, watch, 200), "nothing changed: nothing told");
  const struct {
    const char* what;
    bool (*make)(const std::string& folder);
  } kMoves[] = {
      {"a file created",
       [](const std::string& f) { return write_in_place(f + "\\a.txt", "1", nullptr); }},
      {"a file written",
       [](const std::string& f) { return write_in_place(f + "\\a.txt", "22", nullptr); }},
      {"a file renamed",
       [](const std::string& f) {
         return ::MoveFileA((f + "\\a.txt").c_str(), (f + "\\b.txt").c_str()) != FALSE;
       }},
      {"a file deleted",
       [](const std::string& f) { return ::DeleteFileA((f + "\\b.txt").c_str()) != FALSE; }},
  };
  for (const auto& move : kMoves) {
    if (!checks.expect(move.make(folder), std::string(move.what) + ": made")) continue;
    checks.expect(told_within(changes, watch, 5000), std::string(move.what) + ": told");
    // Told once: the watch is armed again, and nothing has changed since.
    ::Sleep(100);
    while (changes.changed(watch)) ::Sleep(100);  // a change told in two pieces
    checks.expect(!told_within(changes, watch, 200), std::string(move.what) + ": told once");
  }
  checks.expect(!told_within(changes, other_watch, 200), "the other folder: nothing told");
  // Released, a watch says changed until its folder is watched again; then it tells only of
  // changes from that moment on.
  changes.release(watch);
  checks.expect(changes.changed(watch), "released: changed");
  checks.expect(write_in_place(folder + "\\c.txt", "3", nullptr), "a change while released");
  checks.expect(changes.watch(qunguan::make_text(folder)) == watch, "watched again");
  checks.expect(!told_within(changes, watch, 200), "watched again: the earlier change untold");
  checks.expect(
      ::DeleteFileA((folder + "\\c.txt").c_str()) != FALSE && told_within(changes, watch, 5000),
      "watched again: a later change told");
  checks.expect(changes.watch(qunguan::make_text(folder + "\\missing")) == -1,
                "a missing folder has no watch");
  checks.expect(changes.changed(-1), "no watch: always changed");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return helper(argc, argv);
  testhost::Checks checks;
  char directory[MAX_PATH];
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory) return 2;
  const std::string folder(directory);
  check_notifications(checks, folder);
  const int count = static_cast<int>(std::size(kChanges));
  std::vector<const ServicesBytes*> kinds = {&kNoServicesBytes};
  for (const ServicesBytes& bytes : kServicesBytes) kinds.push_back(&bytes);
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    services_bytes = kinds[kind];
    services_kind = static_cast<int>(kind);
    for (const Copy copy : {Copy::kYoungNotified, Copy::kYoung}) {
      for (int i = 0; i < count; ++i) {
        const std::string case_dir = case_folder(folder, i + 1, copy);
        if (prepare(checks, case_dir)) check_change(checks, kChanges[i], case_dir, copy);
      }
    }
    // Settled copies: every file written first, then left alone for longer than a copy takes to
    // settle (two seconds).
    for (int i = 0; i < count; ++i) prepare(checks, case_folder(folder, i + 1, Copy::kSettled));
    ::Sleep(2500);
    for (int i = 0; i < count; ++i) {
      check_change(checks, kChanges[i], case_folder(folder, i + 1, Copy::kSettled), Copy::kSettled);
    }
  }
  services_bytes = &kNoServicesBytes;
  services_kind = 0;
  check_holder(checks, folder, 0);
  check_holder(checks, folder, FILE_SHARE_READ);
  check_future_time(checks, folder);
  return checks.finish();
}
