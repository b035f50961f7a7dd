// 群管.ini under the faults a host meets: two host processes on one store (also when they reach
// its folder by two paths), a host killed at any moment while it writes, a store that cannot be
// written, and one that another program holds open. Each test runs the module in host
// processes of its own, since a kill or a lost update only shows across processes.
//
// The hosts are store_client processes loading the shared object; with QUNGUAN_WINE_HOST set to
// the folder of the Windows build they are store_wine_client.exe processes loading qunguan.dll
// under Wine instead (the two-host, two-path, crash and held-file tests; the faults are POSIX
// ones, and only Windows keeps a file that is held open from being replaced).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "record/record_file.h"
#include "store/store_lock.h"
#include "tests/child_process.h"
#include "tests/store_file.h"
#include "tests/store_workload.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using testing_child::ChildProcess;
using testing_child::Options;
using namespace std::chrono_literals;

const std::string kAdded = "尊敬的管理员[name]，非法关键字已经添加成功了";
const std::string kSaveFailed = "保存失败，请检查群管.ini是否可写";
const std::string kStoreName = qunguan::kStoreFileName;  // UTF-8 bytes, as on the disk
const std::string kLockName = "." + kStoreName + ".lock";
// The folder of the moderation record, which commands write beside the store: no temporary.
const std::string kRecordFolder = qunguan::kRecordFolderName;

// The Windows build's folder when the hosts run under Wine, or the empty text.
std::string wine_build() {
  const char* dir = std::getenv("QUNGUAN_WINE_HOST");
  return dir == nullptr ? "" : dir;
}

// A host's home folder holding a store that names administrator 10001 (and, with `filler`
// bytes, as many bytes of other groups' lists), removed at the end. Under Wine the home also
// holds the host program and qunguan.dll, since the store lies beside the host program.
class StoreHome {
 public:
  explicit StoreHome(const std::string& name, std::size_t filler = 0)
      : dir_(fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string text = std::string("[") + workload::kAdminSection + "]\r\n" + workload::kAdminKey +
                       "=" + workload::kAdmin + "，\r\n";
    for (int group = 10000; text.size() < filler; ++group) {
      text += "[" + std::to_string(group) + "]\r\n关键字=";
      for (int k = 0; k < 40; ++k) text += "广告词" + std::to_string(k) + "，";
      text += "\r\n白名单=30001，30002，\r\n30003警告记录=2\r\n";
    }
    seed_ = text;
    std::ofstream(store(), std::ios::binary) << text;
    ::setenv("QUNGUAN_HOME", dir_.c_str(), 1);
    if (!wine_build().empty()) {
      for (const char* file : {"store_wine_client.exe", "qunguan.dll"}) {
        fs::copy_file(fs::path(wine_build()) / file, dir_ / file);
        program_files_.insert(file);
      }
    }
  }
  ~StoreHome() {
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  const fs::path& dir() const { return dir_; }
  fs::path store() const { return dir_ / kStoreName; }
  const std::string& seed() const { return seed_; }

  // Copies a file beside the host program (under Wine, e.g. the host API library).
  void add_program_file(const fs::path& from, const std::string& name) {
    fs::copy_file(from, dir_ / name);
    program_files_.insert(name);
  }

  // The command line of a host process that reaches this home through another path: `folder`
  // natively (given to the module in QUNGUAN_HOME), `dos_folder` under Wine (the host program
  // is started from there, and its store lies beside it).
  std::vector<std::string> host_through(const fs::path& folder, const std::string& dos_folder,
                                        std::vector<std::string> args) const {
    if (wine_build().empty()) {
      args.insert(args.begin(), {"/usr/bin/env", "QUNGUAN_HOME=" + folder.string(), STORE_CLIENT,
                                 QUNGUAN_MODULE});
    } else {
      args.insert(args.begin(), {QUNGUAN_SOURCE_DIR "/scripts/wine_run.sh",
                                 dos_folder + "\\store_wine_client.exe"});
    }
    return args;
  }

  // The command line of a host process in this home, given its mode and arguments.
  std::vector<std::string> host(std::vector<std::string> args) const {
    if (wine_build().empty()) {
      args.insert(args.begin(), {STORE_CLIENT, QUNGUAN_MODULE});
    } else {
      args.insert(args.begin(), {QUNGUAN_SOURCE_DIR "/scripts/wine_run.sh",
                                 (dir_ / "store_wine_client.exe").string()});
    }
    return args;
  }

  // Puts the stand-in host API library whose api_kick_group takes its time into the home, where
  // the module looks first: libcqapi.so, or cqapi.dll under Wine.
  void install_waiting_host_library() {
    const fs::path library = wine_build().empty()
                                 ? fs::path(WAITING_CQAPI_DIR) / "libcqapi.so"
                                 : fs::path(wine_build()) / "standin-waiting" / "cqapi.dll";
    fs::copy_file(library, dir_ / library.filename());
    program_files_.insert(library.filename().string());
  }

  // Files in the folder other than the store, its lock file and the host's own: temporaries
  // left behind.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != kStoreName && name != kLockName && name != kRecordFolder &&
          program_files_.count(name) == 0) {
        names.push_back(name);
      }
    }
    return names;
  }

 private:
  fs::path dir_;
  std::string seed_;
  std::set<std::string> program_files_;
};

// What the hosts of a test that adds keywords to group 20001 acknowledged, against the file.
struct AddTally {
  std::size_t acknowledged = 0;
  int missing = 0;  // acknowledged keywords that group 20001's list lacks
};

// Reads every keyword each of `hosts` acknowledges until it ends and checks that each exited
// cleanly having acknowledged `each` additions, and that group 20001's list in the home's store
// holds exactly the acknowledged keywords. Call it under ASSERT_NO_FATAL_FAILURE: a store that is
// not whole, or has no such list, ends the test.
void check_acknowledged_adds(const StoreHome& home, std::initializer_list<ChildProcess*> hosts,
                             int each, AddTally& tally) {
  std::vector<std::string> acknowledged;
  for (ChildProcess* host : hosts) {
    int count = 0;
    while (std::optional<std::string> keyword = host->read_line(120s)) {
      acknowledged.push_back(*keyword);
      ++count;
    }
    EXPECT_EQ(host->wait(), 0) << host->errors();
    EXPECT_EQ(count, each) << "additions acknowledged by one host";
  }
  tally.acknowledged = acknowledged.size();
  const store_file::Parsed parsed = store_file::parse(store_file::read_bytes(home.store()));
  ASSERT_TRUE(parsed.whole) << parsed.problem;
  const std::string* list = parsed.find("20001", "关键字");
  ASSERT_NE(list, nullptr);
  const std::set<std::string> stored = store_file::list_items(*list);
  for (const std::string& keyword : acknowledged) {
    tally.missing += stored.count(keyword) == 0 ? 1 : 0;
  }
  EXPECT_EQ(tally.missing, 0) << "of " << acknowledged.size() << " acknowledged additions";
  EXPECT_EQ(stored.size(), acknowledged.size());
}

// Two hosts started in one folder add 300 keywords each to one group at the same time: every
// keyword whose addition was acknowledged must be in the list afterwards.
TEST(TwoHosts, EveryAcknowledgedAddIsInTheFile) {
  StoreHome home("two_hosts");
  constexpr int kEach = 300;
  ChildProcess first(home.host({"add", "a", std::to_string(kEach), "20001"}));
  ChildProcess second(home.host({"add", "b", std::to_string(kEach), "20001"}));
  ASSERT_TRUE(first.started() && second.started());
  AddTally tally;
  ASSERT_NO_FATAL_FAILURE(check_acknowledged_adds(home, {&first, &second}, kEach, tally));
  std::printf("two hosts: %zu additions acknowledged, %d missing from the file\n",
              tally.acknowledged, tally.missing);
}

// Two hosts add 1,000 keywords each to groups of their own in one store that holds a byte left
// to the Windows profile API on Windows (0x80, "€" in code page 936). Halfway through,
// both wait, their copies of the store settle, and the file is edited in place with its size
// and last-write time kept: every acknowledged addition and the edit must be in the file at
// the end (a copy that missed the edit would write the old line back).
TEST(TwoHosts, AHandEditThatKeepsTheTimeSurvivesTheWritesAroundIt) {
  StoreHome home("two_hosts_hand_edit");
  std::ofstream(home.store(), std::ios::binary | std::ios::app)
      << "[30001]\r\n关键字=手改前，\r\n[30002]\r\n关键字=\x80"
         "5，\r\n";
  constexpr int kEach = 1000;
  const std::string pause = std::to_string(kEach / 2);
  ChildProcess first(home.host({"add", "a", std::to_string(kEach), "20001", pause}));
  ChildProcess second(home.host({"add", "b", std::to_string(kEach), "20002", pause}));
  ASSERT_TRUE(first.started() && second.started());
  std::map<std::string, std::vector<std::string>> acknowledged;
  // Reads a host's acknowledged keywords up to its pause (or to its end).
  auto read_acknowledged = [&](ChildProcess& host, const std::string& group) {
    while (std::optional<std::string> line = host.read_line(120s)) {
      if (*line == "paused") return true;
      acknowledged[group].push_back(*line);
    }
    return false;
  };
  ASSERT_TRUE(read_acknowledged(first, "20001")) << first.errors();
  ASSERT_TRUE(read_acknowledged(second, "20002")) << second.errors();
  // Past the time after which a copy is trusted on the file's stamp alone.
  std::this_thread::sleep_for(2500ms);
  struct stat before {};
  ASSERT_EQ(::stat(home.store().c_str(), &before), 0);
  std::string bytes = store_file::read_bytes(home.store());
  const std::string old_item = "手改前";
  const std::size_t at = bytes.find(old_item);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, old_item.size(), "手改后");
  {
    std::fstream file(home.store(), std::ios::binary | std::ios::in | std::ios::out);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, home.store().c_str(), times, 0), 0);
  first.write_line("go");
  second.write_line("go");
  EXPECT_FALSE(read_acknowledged(first, "20001"));
  EXPECT_FALSE(read_acknowledged(second, "20002"));
  EXPECT_EQ(first.wait(), 0) << first.errors();
  EXPECT_EQ(second.wait(), 0) << second.errors();

  const store_file::Parsed parsed = store_file::parse(store_file::read_bytes(home.store()));
  ASSERT_TRUE(parsed.whole) << parsed.problem;
  for (const char* group : {"20001", "20002"}) {
    EXPECT_EQ(acknowledged[group].size(), static_cast<std::size_t>(kEach)) << group;
    const std::string* list = parsed.find(group, "关键字");
    ASSERT_NE(list, nullptr) << group;
    const std::set<std::string> stored = store_file::list_items(*list);
    int missing = 0;
    for (const std::string& keyword : acknowledged[group]) missing += stored.count(keyword) == 0;
    EXPECT_EQ(missing, 0) << "acknowledged additions missing from group " << group;
  }
  const std::string* edited = parsed.find("30001", "关键字");
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(*edited, "手改后，") << "the hand edit was written over";
  const std::string* kept = parsed.find("30002", "关键字");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept,
            "\x80"
            "5，");
}

// The path by which Wine reaches a Linux path through its Z: drive, which maps the root.
std::string dos_path(const fs::path& path) {
  std::string dos = "Z:" + path.string();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

// Sets an environment variable for the processes started while it lives.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A second path to a home: made by `make` from the home's folder and a scratch name, undone
// when it goes out of scope. `native` is empty where the case does not apply.
struct SecondPath {
  fs::path native;
  std::string dos;
  std::string why_not;  // why the case cannot run here, or empty
  std::function<void()> undo;
  ~SecondPath() {
    if (undo) undo();
  }
};

// A symbolic link to the folder, next to it: natively a path the lock must see through, under
// Wine a folder of the Z: drive that is the same folder.
void link_to_folder(const StoreHome& home, SecondPath& path) {
  path.native = home.dir().string() + "_link";
  fs::remove(path.native);
  fs::create_directory_symlink(home.dir(), path.native);
  path.dos = dos_path(path.native);
  const fs::path link = path.native;
  path.undo = [link] { fs::remove(link); };
}

// A drive letter of the Wine prefix mapped to the folder (Wine only).
void drive_for_folder(const StoreHome& home, SecondPath& path) {
  if (wine_build().empty()) {
    path.why_not = "drive letters are Wine's";
    return;
  }
  const char* prefix = std::getenv("QUNGUAN_WINEPREFIX");
  const fs::path devices =
      fs::path(prefix != nullptr ? prefix : QUNGUAN_SOURCE_DIR "/build/wineprefix") / "dosdevices";
  if (!fs::is_directory(devices)) {
    path.why_not = "no Wine prefix at " + devices.string();
    return;
  }
  for (char letter = 'm'; letter <= 'y'; ++letter) {
    const fs::path device = devices / (std::string(1, letter) + ":");
    std::error_code error;
    if (fs::symlink_status(device, error).type() != fs::file_type::not_found) continue;
    fs::create_directory_symlink(home.dir(), device);
    path.native = home.dir();
    path.dos = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":";
    path.undo = [device] { fs::remove(device); };
    return;
  }
  path.why_not = "no free drive letter from M: to Y:";
}

// Two hosts that reach one folder by two paths add 100 keywords each to one group at the same
// time: they must take one lock, so that every acknowledged addition is in the list afterwards.
TEST(TwoPaths, HostsReachingOneFolderByTwoPathsLoseNoAcknowledgedAdd) {
  struct Case {
    const char* name;
    void (*make)(const StoreHome& home, SecondPath& path);
  };
  const Case cases[] = {
      {"a symbolic link to the folder", link_to_folder},
      {"a drive letter mapped to the folder", drive_for_folder},
  };
  constexpr int kEach = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreHome home("two_paths");
    SecondPath second;
    c.make(home, second);
    if (!second.why_not.empty()) {
      std::printf("skipped %s: %s\n", c.name, second.why_not.c_str());
      continue;
    }
    ChildProcess first(home.host_through(home.dir(), dos_path(home.dir()),
                                         {"add", "a", std::to_string(kEach), "20001"}));
    ChildProcess other(
        home.host_through(second.native, second.dos, {"add", "b", std::to_string(kEach), "20001"}));
    ASSERT_TRUE(first.started() && other.started());
    AddTally tally;
    ASSERT_NO_FATAL_FAILURE(check_acknowledged_adds(home, {&first, &other}, kEach, tally));
    EXPECT_TRUE(home.strays().empty()) << "e.g. " << home.strays().front();
    std::printf("two paths, %s: %zu additions acknowledged, %d missing from the file\n", c.name,
                tally.acknowledged, tally.missing);
  }
}

// Another program keeps 群管.ini open while a host saves (fopen "rb" shares reading and writing
// but not deletion, so Windows refuses to move another file over it). Every save must land all
// the same, written in place once the file stayed held, and say so on the diagnostic channel;
// the offender's count climbs to removal at the third offence; the other program's handle
// reads the whole file as it is on the disk.
TEST(HeldOpen, SavesLandWhileAnotherProgramHoldsTheFileOpen) {
  if (wine_build().empty()) {
    GTEST_SKIP() << "only Windows refuses to replace a file that another program holds open";
  }
  StoreHome home("held_open");
  {
    std::ofstream store(home.store(), std::ios::binary | std::ios::app);
    store << "[20001]\r\n关键字=spam，\r\n";
  }
  home.add_program_file(fs::path(wine_build()) / "standin" / "cqapi.dll", "cqapi.dll");
  // Wine writes what the module gives OutputDebugStringA to standard error on this channel.
  const EnvironmentVariable debug("WINEDEBUG", "-all,+debugstr");
  const EnvironmentVariable removals("CQAPI_LOG", dos_path(home.dir() / "removals.txt"));

  ChildProcess holder(home.host({"hold"}));
  ASSERT_TRUE(holder.started());
  const std::string seed = store_file::read_bytes(home.store());
  ASSERT_EQ(holder.read_line(60s).value_or("(nothing)"), "held " + std::to_string(seed.size()))
      << holder.errors();

  // Texts on the command line stay ASCII: Wine reads its arguments as UTF-8.
  std::vector<std::string> commands = {"keyword", "+hold", "20001", workload::kAdmin};
  for (int offence = 0; offence < 4; ++offence) {
    commands.insert(commands.end(), {"monitor", "buy hold now", "20001", "30001"});
  }
  std::vector<std::string> args = home.host({"run"});
  args.insert(args.end(), commands.begin(), commands.end());
  ChildProcess saver(args);
  ASSERT_TRUE(saver.started());
  std::vector<std::string> replies;
  while (std::optional<std::string> reply = saver.read_line(60s)) replies.push_back(*reply);
  EXPECT_EQ(saver.wait(), 0);
  const std::string warned = "[name]你发送了非法内容：hold已经被警告了";
  const std::string rest = "次，警告三次后将被踢出本群";
  const std::vector<std::string> want = {kAdded, warned + "1" + rest, warned + "2" + rest,
                                         "[name]因为违反群规被踢了", warned + "1" + rest};
  EXPECT_EQ(replies, want);
  const std::string errors = saver.errors();
  EXPECT_NE(errors.find("store written in place"), std::string::npos)
      << "the write in place on the diagnostic channel: " << errors;
  EXPECT_EQ(store_file::read_bytes(home.dir() / "removals.txt"), "20001 30001\n");

  holder.write_line("read");
  const std::string hex = holder.read_line(60s).value_or("");
  EXPECT_EQ(holder.wait(), 0) << holder.errors();
  std::string view;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    view += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  const std::string bytes = store_file::read_bytes(home.store());
  EXPECT_EQ(view, bytes) << "the holder reads the file as it is on the disk";
  const store_file::Parsed parsed = store_file::parse(bytes);
  ASSERT_TRUE(parsed.whole) << parsed.problem;
  const std::string* keywords = parsed.find("20001", "关键字");
  ASSERT_NE(keywords, nullptr);
  EXPECT_EQ(store_file::list_items(*keywords), (std::set<std::string>{"spam", "hold"}));
  const std::string* count = parsed.find("20001", "30001警告记录");
  EXPECT_EQ(count == nullptr ? "(missing)" : *count, "1") << "the fourth offence after removal";
  const std::string* admins = parsed.find(workload::kAdminSection, workload::kAdminKey);
  EXPECT_TRUE(admins != nullptr && *admins == std::string(workload::kAdmin) + "，");
  std::vector<std::string> strays = home.strays();
  strays.erase(std::remove(strays.begin(), strays.end(), "removals.txt"), strays.end());
  EXPECT_TRUE(strays.empty()) << strays.size() << " files left beside the store, e.g. "
                              << strays.front();
}

// What the workload's steps 0 ... last must have left in the store: the keyword list of each
// group and the value of each warning count they touched.
struct Expected {
  std::map<std::string, std::set<std::string>> keywords;              // by group
  std::map<std::pair<std::string, std::string>, std::string> counts;  // by group and key
};

Expected expected_after(int last) {
  Expected expected;
  for (int i = 0; i <= last; ++i) {
    const workload::Step step = workload::step(i);
    if (i % 3 == 0) {
      expected.keywords[step.group].insert(step.value);
    } else {
      expected.counts[{step.group, step.key}] = step.value;
    }
  }
  return expected;
}

// Whether step `i` is in the parsed store: the only way to tell whether the step that was under
// way at the kill reached the file.
bool step_landed(const store_file::Parsed& parsed, int i) {
  const workload::Step step = workload::step(i);
  const std::string* value = parsed.find(step.group, step.key);
  if (i % 3 == 0) return value != nullptr && store_file::list_items(*value).count(step.value) > 0;
  return value != nullptr && *value == step.value;
}

// A host that keeps changing the store (keywords added, offences counted, warnings cleared) is
// killed with SIGKILL at random moments. After every kill the file must be whole, hold every
// change whose reply the host received and the step under way at most, and keep what was there
// before; once the module has started again, no temporary file may be left.
TEST(Crash, KilledHostLosesNoAcknowledgedChange) {
  const bool wine = !wine_build().empty();
  // Under Wine a host process takes a second or more to start; its kills are fewer, in a store
  // as large as a busy bot's (730 KB), where each write takes long enough to be hit.
  const int kills = wine ? 30 : 200;
  const auto longest_run = wine ? 1500us * 200 : 60000us;
  StoreHome home("crash", wine ? 730 * 1024 : 64 * 1024);
  std::mt19937 random(20260);  // fixed, so a failure can be replayed
  std::uniform_int_distribution<long> delay(0, longest_run.count());

  int next = 0;  // the first step the next host makes
  int acknowledged = 0, checked = 0, landed_unacknowledged = 0;
  std::set<std::string> strays_left;
  bool all_present = true;
  int kill = 0;
  for (; kill < kills && all_present; ++kill) {
    ChildProcess host(home.host({"steps", std::to_string(next)}));
    ASSERT_TRUE(host.started());
    const std::optional<std::string> ready = host.read_line(60s);
    ASSERT_EQ(ready.value_or("(nothing)"), "ready") << host.errors();
    const std::vector<std::string> strays = home.strays();
    strays_left.insert(strays.begin(), strays.end());

    host.write_line("go");
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    host.kill();
    host.wait();
    int last = next - 1;
    std::string rest = host.rest_of_output();
    for (std::size_t start = 0, end; (end = rest.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const int step = std::stoi(rest.substr(start, end - start));
      EXPECT_EQ(step, last + 1) << "steps are acknowledged in order";
      last = step;
      ++acknowledged;
    }

    const std::string bytes = store_file::read_bytes(home.store());
    const store_file::Parsed parsed = store_file::parse(bytes);
    ASSERT_TRUE(parsed.whole) << "kill " << kill << ", " << bytes.size()
                              << " bytes: " << parsed.problem;
    ASSERT_GE(bytes.size(), home.seed().size()) << "kill " << kill;
    const std::string* admins = parsed.find(workload::kAdminSection, workload::kAdminKey);
    ASSERT_TRUE(admins != nullptr && *admins == std::string(workload::kAdmin) + "，");

    // The step under way may or may not have reached the file; the next host starts after it
    // when it did, so every step reaches the file exactly once.
    const bool landed = step_landed(parsed, last + 1);
    landed_unacknowledged += landed ? 1 : 0;
    const int done = landed ? last + 1 : last;
    const Expected expected = expected_after(done);
    for (const auto& [group, keywords] : expected.keywords) {
      const std::string* list = parsed.find(group, "关键字");
      const std::set<std::string> stored =
          list == nullptr ? std::set<std::string>() : store_file::list_items(*list);
      EXPECT_EQ(stored, keywords) << "keywords of " << group << " after kill " << kill;
      all_present = all_present && stored == keywords;
      checked += static_cast<int>(keywords.size());
    }
    for (const auto& [where, value] : expected.counts) {
      const std::string* stored = parsed.find(where.first, where.second);
      EXPECT_EQ(stored == nullptr ? "(missing)" : *stored, value)
          << where.first << " " << where.second << " after kill " << kill;
      all_present = all_present && stored != nullptr && *stored == value;
      ++checked;
    }
    next = done + 1;
  }
  EXPECT_TRUE(strays_left.empty())
      << strays_left.size() << " temporary files found once the module had started again, e.g. "
      << *strays_left.begin();
  std::printf(
      "crash: %d kills, %d changes acknowledged, %d more reached the file unacknowledged, "
      "%d checks of acknowledged changes, %zu temporary files left after a restart\n",
      kill, acknowledged, landed_unacknowledged, checked, strays_left.size());
}

// A store that cannot be written: every command that changes it answers "保存失败…", the old file
// stays byte for byte as it was, no temporary file is left, and the offence whose warning count
// could not be saved is reported on the diagnostic channel (standard error).
struct Fault {
  const char* name;
  bool as_other_user;  // read-only permissions, which root would ignore
  // Prepares the home (the store is in place); an empty text, or why the case cannot run here.
  std::string (*prepare)(const StoreHome& home, Options& options);
  const char* also_reported;  // a further diagnostic the case must give, or null
};

// Hands the folder and the store to `user`, so that their permission bits apply to it.
void give_to(const StoreHome& home, uid_t user) {
  ::chown(home.dir().c_str(), user, user);
  ::chown(home.store().c_str(), user, user);
}

const Fault kFaults[] = {
    {"read-only file", true,
     [](const StoreHome& home, Options&) {
       ::chmod(home.store().c_str(), 0444);
       return std::string();
     },
     nullptr},
    {"read-only folder", true,
     [](const StoreHome& home, Options&) {
       ::chmod(home.dir().c_str(), 0555);
       return std::string();
     },
     "store lock not taken"},
    {"file size limit", false,
     [](const StoreHome&, Options& options) {
       options.file_limit = 16;  // bytes: far less than the store
       return std::string();
     },
     nullptr},
    {"full file system", false,
     [](const StoreHome& home, Options&) {
       // A small tmpfs over the home, the store copied in, the rest filled up.
       const std::string seed = store_file::read_bytes(home.store());
       if (::mount("tmpfs", home.dir().c_str(), "tmpfs", 0, "size=256k") != 0) {
         return std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
       }
       std::ofstream(home.store(), std::ios::binary) << seed;
       std::ofstream filler(home.dir() / "filler", std::ios::binary);
       const std::string block(4096, 'x');
       while (filler.write(block.data(), block.size())) {
       }
       return std::string();
     },
     nullptr},
};

TEST(Faults, UnwritableStoreAnswersSaveFailedAndKeepsTheOldFile) {
  // The host programs are copied where any user may run them.
  const fs::path bin = fs::path(::testing::TempDir()) / ("fault_bin_" + std::to_string(::getpid()));
  fs::create_directories(bin);
  fs::copy_file(STORE_CLIENT, bin / "store_client", fs::copy_options::overwrite_existing);
  fs::copy_file(QUNGUAN_MODULE, bin / "libqunguan.so", fs::copy_options::overwrite_existing);
  ::chmod(bin.c_str(), 0755);
  const passwd* nobody = ::getpwnam("nobody");

  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    StoreHome home("faults");
    {
      std::ofstream store(home.store(), std::ios::binary | std::ios::app);
      // 30005 has a count, so that clearing it has something to save.
      store << "[20001]\r\n关键字=旧词，\r\n30005警告记录=1\r\n";
    }
    Options options;
    if (fault.as_other_user && ::geteuid() == 0) {
      if (nobody == nullptr) {
        std::printf("skipped %s: running as root and there is no user nobody\n", fault.name);
        continue;
      }
      options.user = nobody->pw_uid;
      give_to(home, nobody->pw_uid);
    }
    const std::string why_not = fault.prepare(home, options);
    if (!why_not.empty()) {
      std::printf("skipped %s: %s\n", fault.name, why_not.c_str());
      continue;
    }
    const std::string before = store_file::read_bytes(home.store());

    ChildProcess host({(bin / "store_client").string(),
                       (bin / "libqunguan.so").string(),
                       "run",
                       "keyword",
                       "+新词",
                       "20001",
                       workload::kAdmin,  //
                       "keyword",
                       "-旧词",
                       "20001",
                       workload::kAdmin,  //
                       "whitelist",
                       "+30009",
                       "20001",
                       workload::kAdmin,  //
                       "monitor",
                       "清空警告#30005#",
                       "20001",
                       workload::kAdmin,  //
                       "monitor",
                       "说旧词",
                       "20001",
                       "30006"},
                      options);
    ASSERT_TRUE(host.started());
    std::vector<std::string> replies;
    while (std::optional<std::string> reply = host.read_line(30s)) replies.push_back(*reply);
    EXPECT_EQ(host.wait(), 0);
    const std::string errors = host.errors();
    ASSERT_EQ(replies.size(), 5u) << errors;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(replies[i], kSaveFailed) << "command " << i;

    EXPECT_EQ(store_file::read_bytes(home.store()), before) << "the old file, byte for byte";
    std::vector<std::string> strays = home.strays();
    strays.erase(std::remove(strays.begin(), strays.end(), "filler"), strays.end());
    EXPECT_TRUE(strays.empty()) << strays.size() << " files left beside the store, e.g. "
                                << strays.front();
    EXPECT_NE(errors.find("not saved"), std::string::npos)
        << "the unsaved warning count on the diagnostic channel: " << errors;
    if (fault.also_reported != nullptr) {
      EXPECT_NE(errors.find(fault.also_reported), std::string::npos) << errors;
    }
    ::umount(home.dir().c_str());  // the tmpfs, where there is one
  }
  fs::remove_all(bin);
}

// One host process running a script of calls; at each pause the test changes the store (deletes
// it, puts a folder in its place, makes its folder writable again) before the host goes on.
struct ScriptStep {
  const char* export_name;  // "keyword", "monitor", "whitelist", or "pause"
  const char* content;
  const char* member;
  // The reply expected: exactly this text, or, starting with '~', a text that holds the rest.
  const char* reply;
  std::function<void(const fs::path& dir)> at_pause;  // for "pause"
};

void run_script(const std::vector<std::string>& host_program, const std::string& group,
                const std::vector<ScriptStep>& steps, const Options& options = Options()) {
  std::vector<std::string> args = host_program;
  args.push_back("run");
  for (const ScriptStep& step : steps) {
    args.insert(args.end(), {step.export_name, step.content, group, step.member});
  }
  ChildProcess host(args, options);
  ASSERT_TRUE(host.started());
  for (const ScriptStep& step : steps) {
    SCOPED_TRACE(std::string(step.export_name) + " " + step.content + " from " + step.member);
    const std::optional<std::string> line = host.read_line(30s);
    ASSERT_TRUE(line) << host.errors();
    if (std::string(step.export_name) == "pause") {
      ASSERT_EQ(*line, "paused");
      step.at_pause(fs::path());
      host.write_line("go");
      continue;
    }
    const std::string expected = step.reply;
    if (!expected.empty() && expected[0] == '~') {
      EXPECT_NE(line->find(expected.substr(1)), std::string::npos) << *line;
    } else {
      EXPECT_EQ(*line, expected);
    }
  }
  EXPECT_EQ(host.wait(), 0) << host.errors();
}

const std::string kUnavailable = "读取失败，请检查群管.ini是否存在、是否可读";

// A store that goes away while the host runs (deleted, or a folder put in its place): an
// administrator the module has seen is told so in words at each command; anyone else's command
// is a message like any other, and gets no reply.
TEST(Faults, UnavailableStoreIsReportedToAdministrators) {
  struct Case {
    const char* name;
    void (*take_away)(const fs::path& store);
  };
  const Case cases[] = {
      {"deleted", [](const fs::path& store) { fs::remove(store); }},
      {"a folder in its place",
       [](const fs::path& store) {
         fs::remove(store);
         fs::create_directory(store);
       }},
  };
  if (!wine_build().empty()) GTEST_SKIP() << "the Windows host program makes no pauses";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreHome home("unavailable");
    {
      std::ofstream store(home.store(), std::ios::binary | std::ios::app);
      store << "[20001]\r\n关键字=旧词，\r\n30005警告记录=1\r\n";
    }
    const fs::path store = home.store();
    run_script(home.host({}), "20001",
               {{"monitor", "查看设置#", workload::kAdmin, "~警告上限", {}},
                {"pause", "-", "-", "", [&](const fs::path&) { c.take_away(store); }},
                {"monitor", "设置#警告上限#5#", workload::kAdmin, kUnavailable.c_str(), {}},
                {"monitor", "查看设置#", workload::kAdmin, kUnavailable.c_str(), {}},
                {"monitor", "清空警告#30005#", workload::kAdmin, kUnavailable.c_str(), {}},
                {"keyword", "+新词", workload::kAdmin, kUnavailable.c_str(), {}},
                {"monitor", "查看设置#", "30006", "", {}},
                {"monitor", "设置#警告上限#5#", "30006", "", {}}});
  }
}

// A store that cannot be written while a member offends: each offence still counts (the third
// removes), and the counts reach the file with the first save that succeeds once the folder can
// be written again.
TEST(Faults, UnsavedCountsStillRemoveAndAreWrittenOnceTheStoreCanBeWritten) {
  if (!wine_build().empty()) GTEST_SKIP() << "a POSIX fault";
  const fs::path bin =
      fs::path(::testing::TempDir()) / ("unsaved_bin_" + std::to_string(::getpid()));
  fs::create_directories(bin);
  fs::copy_file(STORE_CLIENT, bin / "store_client", fs::copy_options::overwrite_existing);
  fs::copy_file(QUNGUAN_MODULE, bin / "libqunguan.so", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(FAKE_CQAPI_DIR) / "libcqapi.so", bin / "libcqapi.so",
                fs::copy_options::overwrite_existing);
  ::chmod(bin.c_str(), 0755);

  StoreHome home("unsaved");
  {
    std::ofstream store(home.store(), std::ios::binary | std::ios::app);
    store << "[20001]\r\n关键字=旧词，\r\n";
  }
  Options options;
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "running as root and there is no user nobody";
    options.user = nobody->pw_uid;
    give_to(home, nobody->pw_uid);
  }
  ::chmod(home.dir().c_str(), 0555);
  const std::string before = store_file::read_bytes(home.store());
  const fs::path dir = home.dir();
  run_script({(bin / "store_client").string(), (bin / "libqunguan.so").string()}, "20001",
             {{"monitor", "说旧词", "30006", "~警告了1次", {}},
              {"monitor", "说旧词", "30006", "~警告了2次", {}},
              {"monitor", "说旧词", "30006", "[name]因为违反群规被踢了", {}},
              {"monitor", "说旧词", "30007", "~警告了1次", {}},
              {"monitor", "说旧词", "30007", "~警告了2次", {}},
              {"pause", "-", "-", "",
               [&](const fs::path&) {
                 EXPECT_EQ(store_file::read_bytes(home.store()), before) << "nothing saved yet";
                 ::chmod(dir.c_str(), 0755);
               }},
              {"monitor", "说旧词", "30008", "~警告了1次", {}}},
             options);
  const store_file::Parsed parsed = store_file::parse(store_file::read_bytes(home.store()));
  const std::map<std::string, std::string> want = {
      {"30006警告记录", ""}, {"30007警告记录", "2"}, {"30008警告记录", "1"}};
  for (const auto& [key, value] : want) {
    const std::string* stored = parsed.find("20001", key);
    EXPECT_EQ(stored == nullptr ? "(missing)" : *stored, value) << key;
  }
  fs::remove_all(bin);
}

// A command that stores what the file already holds (an administrator clearing a member who has
// no warnings) leaves the file as it is: not renamed over, not rewritten with other line ends,
// its times kept, so that a hand-kept file with LF lines stays byte for byte. The native host
// always: the Windows store is another one.
TEST(UnchangedValues, ClearingAMemberWithoutWarningsLeavesTheStoreUntouched) {
  StoreHome home("unchanged");
  {
    std::ofstream store(home.store(), std::ios::binary | std::ios::app);
    store << "; 手工维护\n[20001]\n关键字=广告，\n 30005警告记录 = \n";
  }
  const timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, home.store().c_str(), an_hour_ago, 0), 0);
  const std::string before = store_file::read_bytes(home.store());
  struct stat old_status {};
  ASSERT_EQ(::stat(home.store().c_str(), &old_status), 0);

  ChildProcess host({STORE_CLIENT, QUNGUAN_MODULE, "run",                      //
                     "monitor", "清空警告#30005#", "20001", workload::kAdmin,  //
                     "monitor", "你好", "20001", "30005",                      //
                     "monitor", "清空警告#30005#", "20001", workload::kAdmin});
  ASSERT_TRUE(host.started());
  std::vector<std::string> replies;
  while (std::optional<std::string> reply = host.read_line(30s)) replies.push_back(*reply);
  EXPECT_EQ(host.wait(), 0);
  const std::vector<std::string> expected = {"尊敬的管理员[name],该成员警告已清空", "",
                                             "尊敬的管理员[name],该成员警告已清空"};
  EXPECT_EQ(replies, expected) << host.errors();

  struct stat new_status {};
  ASSERT_EQ(::stat(home.store().c_str(), &new_status), 0);
  EXPECT_EQ(store_file::read_bytes(home.store()), before);
  EXPECT_EQ(new_status.st_ino, old_status.st_ino) << "the file was replaced";
  EXPECT_EQ(new_status.st_mtim.tv_sec, old_status.st_mtim.tv_sec) << "the file was written";
  EXPECT_TRUE(home.strays().empty());
}

// One host removes a member, and its api_kick_group takes seconds; a second host on the same
// folder, handling another group, sends a clean message, an offence and a keyword command
// meanwhile. The module holds no lock while the host removes, so the second host is served
// while the removal is still under way.
TEST(SlowRemoval, AnotherHostIsServedWhileTheRemovalRuns) {
  StoreHome home("slow_removal");
  home.install_waiting_host_library();
  std::ofstream(home.store(), std::ios::binary | std::ios::app)
      << "[20001]\r\n关键字=ad，\r\n30001警告记录=2\r\n[20002]\r\n关键字=ad，\r\n";
  // The removal lasts until the test lets it end (by a file it creates), however long the
  // second host takes to start: at most five minutes.
  const fs::path release = home.dir() / "release_the_removal";
  std::string release_name = release.string();
  if (!wine_build().empty()) {
    std::replace(release_name.begin(), release_name.end(), '/', '\\');
    release_name = "Z:" + release_name;
  }
  ::setenv("CQAPI_REMOVAL_SECONDS", "300", 1);
  ::setenv("CQAPI_REMOVAL_RELEASE", release_name.c_str(), 1);

  // Texts on the command line stay ASCII: Wine reads its arguments as UTF-8.
  ChildProcess removing(home.host({"run", "monitor", "buy ad", "20001", "30001"}));
  ASSERT_TRUE(removing.started());
  ASSERT_EQ(removing.read_line(60s).value_or("(nothing)"), "removing") << removing.errors();

  ChildProcess other(home.host({"run", "monitor", "nice day", "20002", "30002",  //
                                "monitor", "buy ad now", "20002", "30002",       //
                                "keyword", "+spam", "20002", workload::kAdmin}));
  ASSERT_TRUE(other.started());
  std::vector<std::string> replies;
  while (std::optional<std::string> reply = other.read_line(60s)) replies.push_back(*reply);
  EXPECT_EQ(other.wait(), 0) << other.errors();
  // Asked at once, without waiting: the removal must still be under way.
  const std::optional<std::string> meanwhile = removing.read_line(0ms);
  EXPECT_FALSE(meanwhile.has_value())
      << "the second host was served only after the removal had returned";

  const std::vector<std::string> expected = {
      "", "[name]你发送了非法内容：ad已经被警告了1次，警告三次后将被踢出本群", kAdded};
  EXPECT_EQ(replies, expected);
  std::ofstream(release) << "go";
  if (!meanwhile.has_value()) {
    EXPECT_EQ(removing.read_line(60s).value_or("(nothing)"), "removed");
  }
  EXPECT_EQ(removing.read_line(60s).value_or("(nothing)"), "[name]因为违反群规被踢了");
  EXPECT_EQ(removing.wait(), 0) << removing.errors();
  ::unsetenv("CQAPI_REMOVAL_SECONDS");
  ::unsetenv("CQAPI_REMOVAL_RELEASE");

  const store_file::Parsed parsed = store_file::parse(store_file::read_bytes(home.store()));
  ASSERT_TRUE(parsed.whole) << parsed.problem;
  const std::string* removed_count = parsed.find("20001", "30001警告记录");
  const std::string* warned_count = parsed.find("20002", "30002警告记录");
  const std::string* list = parsed.find("20002", "关键字");
  ASSERT_TRUE(removed_count != nullptr && warned_count != nullptr && list != nullptr);
  EXPECT_EQ(*removed_count, "") << "the count starts again after the removal";
  EXPECT_EQ(*warned_count, "1");
  EXPECT_EQ(*list, "ad，spam，");
}

// Another process holds the store's lock (here the test itself, as a host in the middle of a
// command would): a message that neither offends nor commands only reads, and is answered at
// once; an offence must wait for the lock and is answered once it is let go.
TEST(StoreLockHeld, CleanMessageIsServedAndAnOffenceWaits) {
  if (!wine_build().empty()) GTEST_SKIP() << "the lock of a Linux host";
  StoreHome home("lock_held");
  std::ofstream(home.store(), std::ios::binary | std::ios::app) << "[20002]\r\n关键字=广告，\r\n";
  std::optional<qunguan::StoreLock> held(std::in_place, qunguan::make_text(home.store().string()));
  ASSERT_TRUE(held->held());
  ChildProcess host(home.host({"run", "monitor", "今天天气不错", "20002", "30002",  //
                               "monitor", "买广告", "20002", "30002"}));
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.read_line(60s).value_or("(nothing)"), "")
      << "the clean message waited for the lock";
  EXPECT_FALSE(host.read_line(300ms).has_value()) << "the offence did not wait for the lock";
  held.reset();
  EXPECT_EQ(host.read_line(60s).value_or("(nothing)"),
            "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群");
  EXPECT_EQ(host.wait(), 0) << host.errors();
}

}  // namespace
