#include "store/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/diagnostics.h"
#include "store/change_watch_posix.h"
#include "store/ini_document.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

// A fresh directory for each test, removed with everything in it afterwards.
class ProfileStoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  GbkText path(std::string_view name) const { return make_text(dir_ + "/" + std::string(name)); }

  void put(std::string_view name, std::string_view bytes) const {
    std::ofstream out(std::string(path(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }

  std::string contents(std::string_view name) const {
    std::ifstream in(std::string(path(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> entries() const { return entries_of(""); }

  std::vector<std::string> entries_of(std::string_view folder) const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(dir_ + "/" + std::string(folder))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  void set_modified(std::string_view name, timespec time) const {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, std::string(path(name)).c_str(), times, 0), 0);
  }

  timespec modified(std::string_view name) const {
    struct stat status {};
    EXPECT_EQ(::stat(std::string(path(name)).c_str(), &status), 0);
    return status.st_mtim;
  }

  // Writes `bytes` over the file's old bytes through the same inode, as an editor that saves
  // in place does.
  void overwrite_in_place(std::string_view name, std::string_view bytes) const {
    const int fd = ::open(std::string(path(name)).c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::close(fd), 0);
  }

  std::string dir_;
  ProfileFiles files;
};

// While it lives, new ProfileFiles objects do without inotify, as where it is missing.
class WatchOff {
 public:
  WatchOff() { ChangeWatch::set_enabled_for_testing(false); }
  ~WatchOff() { ChangeWatch::set_enabled_for_testing(true); }
  WatchOff(const WatchOff&) = delete;
  WatchOff& operator=(const WatchOff&) = delete;
};

// An hour ago, plus `nanoseconds`: long enough for a file to count as settled.
timespec an_hour_ago(long nanoseconds) {
  static const std::time_t base = std::time(nullptr) - 3600;
  return timespec{base, nanoseconds};
}

// The value as a std::string, for comparing with std::string values.
std::string read_value(ProfileFiles& files, const GbkText& file, std::string_view section,
                       std::string_view key) {
  return std::string(files.read(file, section, key));
}

TEST_F(ProfileStoreTest, MissingFileReadsEmptyAndIsNotCreated) {
  EXPECT_EQ(files.read(path("absent.ini"), "s", "k"), "");
  EXPECT_TRUE(entries().empty());
}

TEST_F(ProfileStoreTest, DirectoryReadsEmptyAndRefusesWrites) {
  ASSERT_TRUE(std::filesystem::create_directory(std::string(path("folder.ini"))));
  EXPECT_EQ(files.read(path("folder.ini"), "s", "k"), "");
  EXPECT_FALSE(files.write(path("folder.ini"), "s", "k", "v"));
  EXPECT_TRUE(std::filesystem::is_empty(std::string(path("folder.ini"))));
}

TEST_F(ProfileStoreTest, WriteIntoMissingDirectoryFails) {
  EXPECT_FALSE(files.write(path("no-such-dir/x.ini"), "s", "k", "v"));
  EXPECT_TRUE(entries().empty());
}

TEST_F(ProfileStoreTest, WrittenValuesReadBackAndFileHasCrLfLines) {
  const GbkText file = path("g.ini");
  ASSERT_TRUE(files.write(file, "10001", "开关", "1"));
  ASSERT_TRUE(files.write(file, "10001", "关键词", "广告,代刷"));
  ASSERT_TRUE(files.write(file, "10002", "开关", "0"));
  EXPECT_EQ(files.read(file, "10001", "开关"), "1");
  EXPECT_EQ(files.read(file, "10001", "关键词"), "广告,代刷");
  EXPECT_EQ(files.read(file, "10002", "开关"), "0");
  EXPECT_EQ(contents("g.ini"), "[10001]\r\n开关=1\r\n关键词=广告,代刷\r\n[10002]\r\n开关=0\r\n");
}

TEST_F(ProfileStoreTest, EmptyValueKeepsTheKey) {
  const GbkText file = path("e.ini");
  ASSERT_TRUE(files.write(file, "s", "k", "old"));
  ASSERT_TRUE(files.write(file, "s", "k", ""));
  EXPECT_EQ(files.read(file, "s", "k"), "");
  EXPECT_EQ(contents("e.ini"), "[s]\r\nk=\r\n");
}

TEST_F(ProfileStoreTest, ValuesAreCutAtTheLimit) {
  struct Case {
    std::size_t length;
    std::size_t expected;
  };
  const Case cases[] = {{kProfileValueLimit - 1, kProfileValueLimit - 1},
                        {kProfileValueLimit, kProfileValueLimit},
                        {kProfileValueLimit + 1, kProfileValueLimit},
                        {3 * kProfileValueLimit, kProfileValueLimit}};
  const GbkText file = path("long.ini");
  for (const Case& c : cases) {
    // Digits in a repeating run, so that a cut in the wrong place shows.
    GbkText value;
    for (std::size_t i = 0; i < c.length; ++i) value.push_back(static_cast<char>('0' + i % 7));
    ASSERT_TRUE(files.write(file, "s", "k", value));
    EXPECT_EQ(files.read(file, "s", "k"), value.substr(0, c.expected)) << c.length;
  }
}

// Several keys of a section read together give what each read alone gives: the first line of
// a name in any letter case, quotes, a line without "=", a value cut at the limit, a missing key
// or section or file, and more keys than one pass over the section takes.
TEST_F(ProfileStoreTest, ReadEachGivesWhatEachReadGives) {
  std::string text =
      "[g]\r\nA=1\r\na=2\r\nq=\"x y\"\r\nbare\r\nlong=" + std::string(kProfileValueLimit + 5, '7') +
      "\r\n";
  for (int i = 0; i < 20; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  put("each.ini", text);
  std::vector<std::string> names = {"a", "A", "q", "bare", "long", "missing"};
  for (int i = 19; i >= 0; --i) names.push_back("k" + std::to_string(i));
  const std::vector<std::string_view> keys(names.begin(), names.end());
  for (const char* file_name : {"each.ini", "none.ini"}) {
    const GbkText file = path(file_name);
    for (std::string_view section : {"g", "G", "absent"}) {
      std::vector<GbkText> values(keys.size(), make_text("stale"));
      files.read_each(file, section, keys.data(), values.data(), keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(values[i], files.read(file, section, keys[i]))
            << file_name << " [" << section << "] " << keys[i];
      }
    }
  }
  std::vector<GbkText> values(keys.size());
  files.read_each(path("each.ini"), "g", keys.data(), values.data(), keys.size());
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[2], "x y");
  EXPECT_EQ(values[4].size(), kProfileValueLimit);
  EXPECT_EQ(values[6], "19");
}

TEST_F(ProfileStoreTest, NamesAndValuesEndAtNul) {
  const GbkText file = path("nul.ini");
  ASSERT_TRUE(files.write(file, std::string_view("s\0x", 3), std::string_view("k\0y", 3),
                          std::string_view("ab\0cd", 5)));
  EXPECT_EQ(contents("nul.ini"), "[s]\r\nk=ab\r\n");
  EXPECT_EQ(files.read(file, std::string_view("s\0z", 3), "k"), "ab");
}

// A hand-edited value that holds a NUL reads up to it, as a C string would: what a command reads
// and adds to is what it writes back, so an item appended to it is kept, and the bytes a person
// wrote after the NUL stay behind it in the file (still hidden from reads).
TEST_F(ProfileStoreTest, ValueWithNulInTheFileReadsUpToIt) {
  put("nul.ini", std::string_view("[s]\r\nk=ab\0cd\r\n", 14));
  const GbkText file = path("nul.ini");
  const GbkText value = files.read(file, "s", "k");
  EXPECT_EQ(value, "ab");
  ASSERT_TRUE(files.write(file, "s", "k", txt_join({value, "新，"})));
  EXPECT_EQ(files.read(file, "s", "k"), "ab新，");
  EXPECT_EQ(contents("nul.ini"), std::string("[s]\r\nk=ab新，\0cd\r\n", 18));
}

// A hand-kept file: comments, a preamble, LF lines, blanks, odd spellings, a GBK section name
// whose second byte is "]". Three writes change one line each or add lines; every other byte
// stays, and reads see through blanks and letter case.
TEST_F(ProfileStoreTest, HandKeptFileKeepsItsOtherLines) {
  put("hand.ini",
      "; 群管设置\r\n"
      "version=3\r\n"
      "\r\n"
      "[ 10001 ]\n"
      "  Switch = 1 \n"
      "; 关键词以逗号分隔\n"
      "Keywords=广告,代刷\n"
      "\n"
      "[\x95\x5D]\r\n"
      "Note =  是  \r\n"
      "garbage line\r\n"
      "[Tail]\r\n"
      "x=1");
  const GbkText file = path("hand.ini");
  EXPECT_EQ(files.read(file, "10001", "SWITCH"), "1");
  EXPECT_EQ(files.read(file, "10001", "keywords"), "广告,代刷");
  EXPECT_EQ(files.read(file, "\x95\x5D", "note"), "是");
  EXPECT_EQ(files.read(file, "tail", "X"), "1");
  EXPECT_EQ(files.read(file, "", "version"), "");

  ASSERT_TRUE(files.write(file, "10001", "switch", "0"));
  ASSERT_TRUE(files.write(file, "\x95\x5D", "count", "2"));
  ASSERT_TRUE(files.write(file, "10002", "switch", "1"));
  EXPECT_EQ(contents("hand.ini"),
            "; 群管设置\r\n"
            "version=3\r\n"
            "\r\n"
            "[ 10001 ]\n"
            "Switch=0\r\n"
            "; 关键词以逗号分隔\n"
            "Keywords=广告,代刷\n"
            "\n"
            "[\x95\x5D]\r\n"
            "Note =  是  \r\n"
            "count=2\r\n"
            "garbage line\r\n"
            "[Tail]\r\n"
            "x=1\r\n"
            "[10002]\r\n"
            "switch=1\r\n");
  EXPECT_EQ(files.read(file, "10001", "switch"), "0");
  EXPECT_EQ(files.read(file, "\x95\x5D", "Count"), "2");
}

// Hand edits that a cache keyed on the file's stat must notice: the same size with another
// time, the same size and time on another inode, and a change within the same clock tick while
// the file is still young.
TEST_F(ProfileStoreTest, HandEditIsSeenAtTheNextRead) {
  const GbkText file = path("edit.ini");

  put("edit.ini", "[s]\r\nk=1\r\n");
  set_modified("edit.ini", an_hour_ago(0));
  ASSERT_EQ(files.read(file, "s", "k"), "1");
  put("edit.ini", "[s]\r\nk=2\r\n");
  set_modified("edit.ini", an_hour_ago(1));
  EXPECT_EQ(files.read(file, "s", "k"), "2");

  put("replacement.ini", "[s]\r\nk=3\r\n");
  set_modified("replacement.ini", an_hour_ago(1));
  std::filesystem::rename(std::string(path("replacement.ini")), std::string(file));
  EXPECT_EQ(files.read(file, "s", "k"), "3");

  put("edit.ini", "[s]\r\nk=4\r\n");
  const timespec tick = modified("edit.ini");
  ASSERT_EQ(files.read(file, "s", "k"), "4");
  put("edit.ini", "[s]\r\nk=5\r\n");
  set_modified("edit.ini", tick);
  EXPECT_EQ(files.read(file, "s", "k"), "5");
}

// Copies that have settled (their times more than two seconds back when read) are trusted on a
// stat alone, without the watch: every kind of edit must still show in that stat. Each file is
// edited once right after its settled copy was read; with the watch off too.
TEST_F(ProfileStoreTest, SettledCopiesSeeEveryEditOnTheStatAlone) {
  const char* const names[] = {"in_place.ini", "renamed_over.ini", "deleted.ini"};
  for (const char* name : names) {
    put(name, "[s]\r\nk=1\r\n");
    set_modified(name, an_hour_ago(0));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));  // past the settling time
  for (bool watched : {true, false}) {
    std::optional<WatchOff> off;
    if (!watched) off.emplace();
    ProfileFiles cache;
    for (const char* name : names) ASSERT_EQ(cache.read(path(name), "s", "k"), "1") << name;

    // The same size, the modification time put back: only the change time moves.
    overwrite_in_place("in_place.ini", "[s]\r\nk=2\r\n");
    set_modified("in_place.ini", an_hour_ago(0));
    EXPECT_EQ(cache.read(path("in_place.ini"), "s", "k"), "2") << watched;
    // The same size and times, on another inode.
    put("replacement.ini", "[s]\r\nk=3\r\n");
    set_modified("replacement.ini", an_hour_ago(0));
    std::filesystem::rename(std::string(path("replacement.ini")),
                            std::string(path("renamed_over.ini")));
    EXPECT_EQ(cache.read(path("renamed_over.ini"), "s", "k"), "3") << watched;
    std::filesystem::remove(std::string(path("deleted.ini")));
    EXPECT_EQ(cache.read(path("deleted.ini"), "s", "k"), "") << watched;

    // Back as they were for the second round, settled again.
    for (const char* name : names) {
      put(name, "[s]\r\nk=1\r\n");
      set_modified(name, an_hour_ago(0));
    }
    if (watched) std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  }
}

// A file whose modification time lies ahead of the clock (an archive made under another time
// zone) settles as any other once it has been seen unchanged for the settling time: from then on
// a read costs a stat and no load of its bytes. Without the watch, where every read of a young
// copy loads the file again, a time in the future would otherwise never settle. An edit that
// keeps the future time is still seen (the change time moves).
TEST_F(ProfileStoreTest, FileTimeInTheFutureSettlesOnceSeenUnchanged) {
  const WatchOff off;
  struct Case {
    const char* name;
    std::time_t ahead;  // seconds of the modification time ahead of now; 0: an hour back
  };
  const Case cases[] = {
      {"past.ini", 0}, {"eight_hours.ini", 8 * 3600}, {"a_year.ini", 366 * 86400}};
  for (const Case& c : cases) put(c.name, "[s]\r\nk=1\r\n");
  for (const Case& c : cases) {
    set_modified(c.name, c.ahead == 0 ? an_hour_ago(0) : timespec{std::time(nullptr) + c.ahead, 0});
  }
  ProfileFiles cache;
  for (const Case& c : cases) ASSERT_EQ(cache.read(path(c.name), "s", "k"), "1") << c.name;
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));  // past the settling time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cache.read(path(c.name), "s", "k"), "1");  // seen unchanged: settles here
    const std::uint64_t loads = profile_file_loads();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.read(path(c.name), "s", "k"), "1");
    EXPECT_EQ(profile_file_loads() - loads, 0u) << "settled reads load nothing";

    const timespec kept = modified(c.name);
    overwrite_in_place(c.name, "[s]\r\nk=2\r\n");
    set_modified(c.name, kept);
    EXPECT_EQ(cache.read(path(c.name), "s", "k"), "2") << "an edit that keeps the time";
  }
}

// External edits, each right after a read has cached the file, with the folder watched
// and without (inotify missing): the next read sees each one, also an edit in place that keeps
// the size and puts the modification time back (the change time still moves), also when the
// path has come to name another folder since the watch was set.
TEST_F(ProfileStoreTest, HandEditsAreSeenAtTheNextRead) {
  struct Case {
    const char* name;
    const char* file;  // in the test's folder
    // Brings the file to a state the cache has read ("k=1"), then edits it by hand to "k=2"
    // or deletes it.
    void (*prepare)(ProfileStoreTest& test, ProfileFiles& files);
    void (*edit)(ProfileStoreTest& test);
    std::string_view expected;
  };
  const Case cases[] = {
      {"in place, same size and time, long after the last change", "edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         t.put("edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("edit.ini", an_hour_ago(7));
         ASSERT_EQ(f.read(t.path("edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         t.overwrite_in_place("edit.ini", "[s]\r\nk=2\r\n");
         t.set_modified("edit.ini", an_hour_ago(7));
       },
       "2"},
      {"in place, same size and time, right after the module's own write", "edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         ASSERT_TRUE(f.write(t.path("edit.ini"), "s", "k", "1"));
         ASSERT_EQ(f.read(t.path("edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         const timespec written = t.modified("edit.ini");
         t.overwrite_in_place("edit.ini", "[s]\r\nk=2\r\n");
         t.set_modified("edit.ini", written);
       },
       "2"},
      {"replaced by rename, same size and time", "edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         t.put("edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("edit.ini", an_hour_ago(7));
         ASSERT_EQ(f.read(t.path("edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         t.put("new.ini", "[s]\r\nk=2\r\n");
         t.set_modified("new.ini", an_hour_ago(7));
         std::filesystem::rename(std::string(t.path("new.ini")), std::string(t.path("edit.ini")));
       },
       "2"},
      {"replaced by rename right after the module's own write", "edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         ASSERT_TRUE(f.write(t.path("edit.ini"), "s", "k", "1"));
       },
       [](ProfileStoreTest& t) {
         t.put("new.ini", "[s]\r\nk=2\r\n");
         std::filesystem::rename(std::string(t.path("new.ini")), std::string(t.path("edit.ini")));
       },
       "2"},
      {"deleted", "edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         ASSERT_TRUE(f.write(t.path("edit.ini"), "s", "k", "1"));
         ASSERT_EQ(f.read(t.path("edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) { std::filesystem::remove(std::string(t.path("edit.ini"))); }, ""},
      {"folder replaced by one holding a file of the same size and time", "sub/edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         std::filesystem::create_directory(t.dir_ + "/sub");
         t.put("sub/edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("sub/edit.ini", an_hour_ago(7));
         ASSERT_EQ(f.read(t.path("sub/edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         std::filesystem::create_directory(t.dir_ + "/sub2");
         t.put("sub2/edit.ini", "[s]\r\nk=2\r\n");
         t.set_modified("sub2/edit.ini", an_hour_ago(7));
         std::filesystem::remove_all(t.dir_ + "/sub");
         std::filesystem::rename(t.dir_ + "/sub2", t.dir_ + "/sub");
       },
       "2"},
      // The watch was set on sub/ when up/ was another folder: the file read anew after the
      // swap must not be taken on the old watch's word.
      {"folder further up renamed and made anew, then the new file edited in place",
       "up/sub/edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         std::filesystem::create_directories(t.dir_ + "/up/sub");
         t.put("up/sub/edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("up/sub/edit.ini", an_hour_ago(7));
         ASSERT_EQ(f.read(t.path("up/sub/edit.ini"), "s", "k"), "1");
         std::filesystem::rename(t.dir_ + "/up", t.dir_ + "/up-old");
         std::filesystem::create_directories(t.dir_ + "/up/sub");
         t.put("up/sub/edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("up/sub/edit.ini", an_hour_ago(7));
         ASSERT_EQ(f.read(t.path("up/sub/edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         t.overwrite_in_place("up/sub/edit.ini", "[s]\r\nk=2\r\n");
         t.set_modified("up/sub/edit.ini", an_hour_ago(7));
       },
       "2"},
      {"home that is a symbolic link pointed at another folder, then the new file edited in place",
       "home/edit.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         std::filesystem::create_directory(t.dir_ + "/first");
         std::filesystem::create_directory(t.dir_ + "/second");
         t.put("first/edit.ini", "[s]\r\nk=1\r\n");
         t.put("second/edit.ini", "[s]\r\nk=1\r\n");
         t.set_modified("first/edit.ini", an_hour_ago(7));
         t.set_modified("second/edit.ini", an_hour_ago(7));
         std::filesystem::create_directory_symlink("first", t.dir_ + "/home");
         ASSERT_EQ(f.read(t.path("home/edit.ini"), "s", "k"), "1");
         std::filesystem::create_directory_symlink("second", t.dir_ + "/home.new");
         std::filesystem::rename(t.dir_ + "/home.new", t.dir_ + "/home");
         ASSERT_EQ(f.read(t.path("home/edit.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         t.overwrite_in_place("second/edit.ini", "[s]\r\nk=2\r\n");
         t.set_modified("second/edit.ini", an_hour_ago(7));
       },
       "2"},
      // A store that is a symbolic link has no watch: the stat alone decides.
      {"store that is a symbolic link, its target edited in place, same size and time", "link.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         t.put("real.ini", "[s]\r\nk=1\r\n");
         t.set_modified("real.ini", an_hour_ago(7));
         std::filesystem::create_symlink("real.ini", t.dir_ + "/link.ini");
         ASSERT_EQ(f.read(t.path("link.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         t.overwrite_in_place("real.ini", "[s]\r\nk=2\r\n");
         t.set_modified("real.ini", an_hour_ago(7));
       },
       "2"},
      {"store that is a symbolic link, written by the module, then edited in place", "link.ini",
       [](ProfileStoreTest& t, ProfileFiles& f) {
         t.put("real.ini", "[s]\r\nk=0\r\n");
         std::filesystem::create_symlink("real.ini", t.dir_ + "/link.ini");
         ASSERT_TRUE(f.write(t.path("link.ini"), "s", "k", "1"));
         ASSERT_EQ(f.read(t.path("link.ini"), "s", "k"), "1");
       },
       [](ProfileStoreTest& t) {
         const timespec written = t.modified("real.ini");
         t.overwrite_in_place("real.ini", "[s]\r\nk=2\r\n");
         t.set_modified("real.ini", written);
       },
       "2"},
  };
  for (const bool watched : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (watched ? ", watched" : ", without inotify"));
      for (const std::string& entry : entries()) std::filesystem::remove_all(dir_ + "/" + entry);
      std::optional<WatchOff> no_inotify;
      if (!watched) no_inotify.emplace();
      ProfileFiles store;
      c.prepare(*this, store);
      if (HasFatalFailure()) return;
      c.edit(*this);
      EXPECT_EQ(store.read(path(c.file), "s", "k"), c.expected);
    }
  }
}

// The module's own writes do not make it parse the file again, with the watch or without; nor
// do changes of other files in the folder. A hand edit does.
TEST_F(ProfileStoreTest, OwnWritesKeepTheParsedCopy) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "without inotify");
    std::optional<WatchOff> no_inotify;
    if (!watched) no_inotify.emplace();
    ProfileFiles store;
    const GbkText file = path(watched ? "own.ini" : "own-unwatched.ini");
    ASSERT_TRUE(store.write(file, "s", "k", "1"));
    ASSERT_EQ(store.read(file, "s", "k"), "1");
    const std::uint64_t parsed = IniDocument::parse_count();
    for (int round = 2; round < 6; ++round) {
      ASSERT_TRUE(store.write(file, "s", "k", std::to_string(round)));
      ASSERT_TRUE(store.write(file, "t", "count", std::to_string(round)));
      EXPECT_EQ(read_value(store, file, "s", "k"), std::to_string(round));
      EXPECT_EQ(read_value(store, file, "t", "count"), std::to_string(round));
      // (Not through a store: that would parse the other file, and the count is per process.)
      put("other.ini.new", std::to_string(round));
      std::filesystem::rename(std::string(path("other.ini.new")), std::string(path("other.ini")));
      put("other.txt", std::to_string(round));
    }
    EXPECT_EQ(IniDocument::parse_count(), parsed);

    overwrite_in_place(file == path("own.ini") ? "own.ini" : "own-unwatched.ini",
                       "[s]\r\nk=9\r\n[t]\r\ncount=9\r\n");
    EXPECT_EQ(store.read(file, "s", "k"), "9");
    EXPECT_EQ(IniDocument::parse_count(), parsed + 1);
  }
}

// Writing the value a key already holds leaves the file as it is: the same inode, bytes and
// times (no copy renamed into place, nothing flushed), whatever line end, blanks or spelling the
// key's line has; also through a symbolic link, and with the file cached or not.
TEST_F(ProfileStoreTest, WritingTheStoredValueLeavesTheFileUntouched) {
  struct Case {
    std::string_view text;
    std::string_view section;
    std::string_view key;
    std::string_view value;
  };
  const Case cases[] = {
      {"[s]\r\nk=1\r\n", "s", "k", "1"},
      {"[s]\nk=1\nj=2", "s", "k", "1"},
      {"[s]\rk=1\rj=2\r", "S", "J", "2"},
      {"[1001]\n30005警告记录=\n", "1001", "30005警告记录", ""},
      {"[1001]\n 30005警告记录 =  \x1a\n", "1001", "30005警告记录", ""},
      {"[1001]\n关键字=广告，代刷，\n", "1001", "关键字", "广告，代刷，"},
  };
  for (const bool through_link : {false, true}) {
    for (const bool cached : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (through_link ? ", through a link" : "") +
                     (cached ? ", cached" : ""));
        put("same.ini", c.text);
        set_modified("same.ini", an_hour_ago(3));
        std::filesystem::remove(std::string(path("link.ini")));
        if (through_link)
          std::filesystem::create_symlink("same.ini", std::string(path("link.ini")));
        const GbkText file = path(through_link ? "link.ini" : "same.ini");
        struct stat before {};
        ASSERT_EQ(::stat(std::string(path("same.ini")).c_str(), &before), 0);
        ProfileFiles store;
        if (cached) {
          ASSERT_EQ(store.read(file, c.section, c.key), c.value);
        }
        EXPECT_TRUE(store.write(file, c.section, c.key, c.value));
        struct stat after {};
        ASSERT_EQ(::stat(std::string(path("same.ini")).c_str(), &after), 0);
        EXPECT_EQ(contents("same.ini"), c.text);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        EXPECT_EQ(store.read(file, c.section, c.key), c.value);
      }
    }
  }
  // A value that differs is written, with the file's own line end.
  ASSERT_TRUE(files.write(path("same.ini"), "1001", "关键字", "广告，"));
  EXPECT_EQ(contents("same.ini"), "[1001]\n关键字=广告，\n");
}

TEST_F(ProfileStoreTest, WriteLeavesNoTemporaryFile) {
  const GbkText file = path("t.ini");
  ASSERT_TRUE(files.write(file, "s", "a", "1"));
  ASSERT_TRUE(files.write(file, "s", "a", "2"));
  ASSERT_TRUE(files.write(file, "t", "b", "3"));
  EXPECT_EQ(entries(), std::vector<std::string>{"t.ini"});
}

TEST_F(ProfileStoreTest, WriteKeepsPermissionBits) {
  for (const mode_t mode : {0600, 0640, 0664, 0755}) {
    put("p.ini", "[s]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(std::string(path("p.ini")).c_str(), mode), 0);
    ASSERT_TRUE(files.write(path("p.ini"), "s", "k", "2"));
    struct stat status {};
    ASSERT_EQ(::stat(std::string(path("p.ini")).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
  }

  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(files.write(path("new.ini"), "s", "k", "1"));
  struct stat status {};
  ASSERT_EQ(::stat(std::string(path("new.ini")).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644 & ~mask);
}

TEST_F(ProfileStoreTest, WriteThroughSymbolicLinkReplacesItsTarget) {
  put("real.ini", "[s]\r\nk=1\r\n");
  std::filesystem::create_symlink("real.ini", std::string(path("link.ini")));
  ASSERT_TRUE(files.write(path("link.ini"), "s", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(std::string(path("link.ini"))));
  EXPECT_EQ(contents("real.ini"), "[s]\r\nk=2\r\n");
  EXPECT_EQ(files.read(path("link.ini"), "s", "k"), "2");
}

TEST_F(ProfileStoreTest, ReadOnlyFileIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  put("ro.ini", "[s]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(std::string(path("ro.ini")).c_str(), 0444), 0);
  EXPECT_FALSE(files.write(path("ro.ini"), "s", "k", "2"));
  EXPECT_EQ(contents("ro.ini"), "[s]\r\nk=1\r\n");
}

// Runs `body` in a child process without root's privileges (as user and group 65534 when the
// test runs as root), so that permission bits count. The child's exit status: `body`'s result,
// or 100 when the privileges could not be dropped.
int as_unprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(100);
    }
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 200;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Sends standard error to `file` for the rest of the (child) process.
bool stderr_to(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd >= 0 && ::dup2(fd, STDERR_FILENO) == STDERR_FILENO;
}

// A folder the process may write but not read: the rename lands, the folder cannot be opened to
// flush it. The save counts (the change is in the file) and the operator is told.
TEST_F(ProfileStoreTest, SaveInFolderThatCannotBeFlushedCountsAndIsReported) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const std::string folder = dir_ + "/write-only";
  const std::string log = dir_ + "/stderr.txt";
  const std::string file = folder + "/s.ini";
  const int status = as_unprivileged([&] {
    if (::mkdir(folder.c_str(), 0700) != 0 || !stderr_to(log)) return 1;
    ProfileFiles store;
    if (!store.write(make_text(file), "s", "k", "1")) return 2;
    if (::chmod(folder.c_str(), 0300) != 0) return 3;
    reset_problem_reports();
    if (!store.write(make_text(file), "s", "k", "2")) return 4;
    if (!store.write(make_text(file), "s", "k2", "3")) return 5;
    return ::chmod(folder.c_str(), 0700) == 0 ? 0 : 6;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(contents("write-only/s.ini"), "[s]\r\nk=2\r\nk2=3\r\n");
  EXPECT_EQ(entries_of("write-only"), std::vector<std::string>{"s.ini"});
  const std::string report = "qunguan: folder not flushed after saving " + file;
  EXPECT_EQ(contents("stderr.txt").substr(0, report.size()), report);
}

// A store that exists but cannot be read: reads are empty, writes fail and leave it as it is,
// and the operator is told why.
TEST_F(ProfileStoreTest, UnreadableStoreIsReportedAndLeftAlone) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const std::string file = dir_ + "/u.ini";
  const std::string log = dir_ + "/stderr.txt";
  const int status = as_unprivileged([&] {
    if (!stderr_to(log)) return 1;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
    if (fd < 0 || ::write(fd, "[s]\r\nk=1\r\n", 10) != 10 || ::close(fd) != 0) return 2;
    reset_problem_reports();
    ProfileFiles store;
    if (!store.read(make_text(file), "s", "k").empty()) return 3;
    if (store.write(make_text(file), "s", "k", "2")) return 4;
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(contents("u.ini"), "[s]\r\nk=1\r\n");
  const std::string report = "qunguan: cannot read " + file + ": " + std::strerror(EACCES);
  EXPECT_EQ(contents("stderr.txt").substr(0, report.size()), report);
}

TEST_F(ProfileStoreTest, WriteKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  put("owned.ini", "[s]\r\nk=1\r\n");
  const std::string file(path("owned.ini"));
  ASSERT_EQ(::chown(file.c_str(), 65534, 65533), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(files.write(path("owned.ini"), "s", "k", "2"));
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65533u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(contents("owned.ini"), "[s]\r\nk=2\r\n");
}

// Crashed writes of an earlier run, with this very process id, hold a hundred names beside the
// file (as in a container, where the host always has the same process id): a write still finds
// a name of its own and leaves theirs alone.
TEST_F(ProfileStoreTest, WriteFindsATemporaryNameWhenEarlierCrashesHoldMany) {
  const std::string process = std::to_string(::getpid());
  for (int i = 0; i < 100; ++i)
    put(".taken.ini." + process + "-" + std::to_string(i) + ".tmp", "x");
  ASSERT_TRUE(files.write(path("taken.ini"), "s", "k", "1"));
  EXPECT_EQ(contents("taken.ini"), "[s]\r\nk=1\r\n");
  EXPECT_EQ(entries().size(), 101u);
}

// The clean-up at start removes the temporary files of dead writers of this store: our name
// pattern only, regular files only, and never one that a live writer holds locked.
TEST_F(ProfileStoreTest, StaleTemporaryFilesAreRemovedAndLiveOnesKept) {
  struct Entry {
    std::string name;
    bool removed;
  };
  const Entry table[] = {
      {".群管.ini.4242-7.tmp", true},  // an older version's counter
      {".群管.ini.4242-0123456789abcdef.tmp", true},
      {".群管.ini.1-ff.tmp", true},
      {"群管.ini", false},
      {".群管.ini.bak", false},
      {"群管.ini.4242-7.tmp", false},
      {".其他.ini.4242-7.tmp", false},
      {".群管.ini.x-7.tmp", false},
      {".群管.ini.4242-.tmp", false},
      {".群管.ini.-7.tmp", false},
      {".群管.ini.4242-7.tmp.old", false},
      {".群管.ini.4242-7G.tmp", false},
      {".群管.ini.4242-7-8.tmp", false},
  };
  for (const Entry& entry : table) put(entry.name, "x");
  // A write under way: its file is held locked.
  put(".群管.ini.77-abc.tmp", "x");
  const int live = ::open(std::string(path(".群管.ini.77-abc.tmp")).c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  // A folder and a link with a temporary file's name are none of ours.
  ASSERT_TRUE(std::filesystem::create_directory(std::string(path(".群管.ini.5-5.tmp"))));
  std::filesystem::create_symlink("群管.ini", std::string(path(".群管.ini.6-6.tmp")));

  remove_stale_temporary_files(path("群管.ini"));
  ::close(live);

  for (const Entry& entry : table) {
    EXPECT_EQ(std::filesystem::exists(std::string(path(entry.name))), !entry.removed) << entry.name;
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(path(".群管.ini.77-abc.tmp"))));
  EXPECT_TRUE(std::filesystem::is_directory(std::string(path(".群管.ini.5-5.tmp"))));
  EXPECT_TRUE(std::filesystem::is_symlink(std::string(path(".群管.ini.6-6.tmp"))));
}

// A store that is a symbolic link into another folder: writes put their temporary files beside
// the target, under the target's name, and that is where the clean-up looks (beside the link
// too, for what writes left there while the store was a file of its own).
TEST_F(ProfileStoreTest, StaleTemporaryFilesBesideASymbolicLinksTargetAreRemoved) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/data"));
  put("data/真.ini", "[s]\r\nk=1\r\n");
  std::filesystem::create_symlink("data/真.ini", std::string(path("群管.ini")));
  struct Entry {
    std::string name;
    bool removed;
  };
  const Entry table[] = {
      {"data/.真.ini.4242-0123456789abcdef.tmp", true},
      {".群管.ini.4242-7.tmp", true},
      {"data/.群管.ini.4242-7.tmp", false},  // another store's, were there one in data/
      {".真.ini.4242-7.tmp", false},
  };
  for (const Entry& entry : table) put(entry.name, "x");
  // A write under way beside the target: its file is held locked.
  put("data/.真.ini.77-abc.tmp", "x");
  const int live = ::open(std::string(path("data/.真.ini.77-abc.tmp")).c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  remove_stale_temporary_files(path("群管.ini"));
  ::close(live);

  for (const Entry& entry : table) {
    EXPECT_EQ(std::filesystem::exists(std::string(path(entry.name))), !entry.removed) << entry.name;
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(path("data/.真.ini.77-abc.tmp"))));
  EXPECT_EQ(contents("data/真.ini"), "[s]\r\nk=1\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(std::string(path("群管.ini"))));
}

// A module starting beside a busy one: its clean-up runs again and again while writes go on, and
// never takes the temporary file of a write under way (each write succeeds, none is lost).
TEST_F(ProfileStoreTest, CleanUpNeverTakesTheFileOfAWriteUnderWay) {
  const GbkText file = path("busy.ini");
  std::atomic<bool> writing{true};
  std::thread cleaner([&] {
    while (writing) remove_stale_temporary_files(file);
  });
  for (int round = 1; round <= 150; ++round) {
    ASSERT_TRUE(files.write(file, "s", "k" + std::to_string(round % 7), std::to_string(round)))
        << round;
  }
  writing = false;
  cleaner.join();
  EXPECT_EQ(files.read(file, "s", "k3"), "150");  // 150 % 7 == 3
  EXPECT_EQ(entries(), std::vector<std::string>{"busy.ini"});
}

// Threads writing their own keys of one file while others read: no write is lost, and every
// read sees a value that some write stored.
TEST_F(ProfileStoreTest, ConcurrentWritesAreNotLost) {
  const GbkText file = path("c.ini");
  constexpr int kWriters = 4;
  constexpr int kRounds = 25;
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([this, &file, w] {
      const std::string key = "key" + std::to_string(w);
      for (int round = 1; round <= kRounds; ++round) {
        EXPECT_TRUE(files.write(file, "s", key, std::to_string(round)));
      }
    });
  }
  threads.emplace_back([this, &file] {
    for (int i = 0; i < 200; ++i) {
      const std::string value = read_value(files, file, "s", "key0");
      if (value.empty()) continue;
      const int round = std::atoi(value.c_str());
      EXPECT_TRUE(round >= 1 && round <= kRounds) << value;
    }
  });
  for (std::thread& thread : threads) thread.join();
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(read_value(files, file, "s", "key" + std::to_string(w)), std::to_string(kRounds));
  }
}

}  // namespace
}  // namespace qunguan
