/*
 * Tests the write-back: decide_write_back's table of cases, the naming of files beside the store,
 * and write_back on real files in a fresh temporary folder. These include a StoreFiles whose
 * replacement always fails and a second holder of the store lock.
 */
#include "tool/store_write_back.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "store/store_lock.h"
#include "text/gbk_text.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;
using std::nullopt;
using Bytes = std::optional<std::string>;

TEST(DecideWriteBackTest, ReplacesOnlyAFileThatIsAsItWasCopied) {
  struct Case {
    const char* what;
    Bytes taken, now, result;
    WriteBackAction expected;
  };
  // "file emptied meanwhile" shows that an empty file ("") is not the same as no file (nullopt),
  // so emptying the file counts as an edit.
  const Case cases[] = {
      {"unchanged file, new result", "a", "a", "b", WriteBackAction::kReplace},
      {"no file before or now, result made one", nullopt, nullopt, "b", WriteBackAction::kReplace},
      {"module changed nothing", "a", "a", "a", WriteBackAction::kNothing},
      {"module changed nothing, file edited meanwhile", "a", "x", "a", WriteBackAction::kNothing},
      {"module made no file", nullopt, nullopt, nullopt, WriteBackAction::kNothing},
      {"file edited meanwhile", "a", "x", "b", WriteBackAction::kKeepBeside},
      {"file removed meanwhile", "a", nullopt, "b", WriteBackAction::kKeepBeside},
      {"file created meanwhile", nullopt, "x", "b", WriteBackAction::kKeepBeside},
      {"file emptied meanwhile", "a", "", "b", WriteBackAction::kKeepBeside},
      {"file already holds the result", "a", "b", "b", WriteBackAction::kNothing},
  };
  for (const Case& c : cases) {
    // Streaming c.what names the failing case in the message.
    EXPECT_EQ(decide_write_back(c.taken, c.now, c.result), c.expected) << c.what;
  }
}

TEST(BesideNameTest, NumbersTheFileBesideTheStore) {
  EXPECT_EQ(beside_name("/home/bot/群管.ini", 1), "/home/bot/群管.qunguan-host-1.ini");
  // With no ".ini" to strip, the suffix is appended to the whole name.
  EXPECT_EQ(beside_name("store", 12), "store.qunguan-host-12.ini");
}

class WriteBackFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/write-back-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    store_ = (folder_ / "群管.ini").string();
  }
  // remove_all also removes the beside files and the lock file the tests leave.
  void TearDown() override { fs::remove_all(folder_); }

  void put(const std::string& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  Bytes get(const std::string& path) { return platform_store_files().read(path); }
  // The files in the folder but the lock file.
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      // Names starting with "." are skipped, as the comment above says, so that the lock file is
      // not listed.
      if (name.rfind(".", 0) != 0) found.push_back(name);
    }
    // directory_iterator gives no fixed order; sorting makes the comparison stable.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
  std::string store_;
};

TEST_F(WriteBackFilesTest, ReplacesAnUnchangedFileAndKeepsResultsBesideAnEditedOne) {
  put(store_, "[群管]\r\n");
  WriteBackOutcome outcome =
      write_back(platform_store_files(), store_, "[群管]\r\n", "[群管]\r\n管理员=1，\r\n");
  EXPECT_EQ(outcome.action, WriteBackAction::kReplace);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(get(store_), "[群管]\r\n管理员=1，\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"群管.ini"});  // no temporary file left

  // Edited by hand since the copy: the edit stays, the result goes beside it, under a new name
  // each time.
  for (int n = 1; n <= 2; ++n) {
    const std::string result = "result " + std::to_string(n);
    // The file now holds the replaced text, not taken, so every call sees an edit; the n-th call
    // finds -1 to -(n-1) already used and gets -n.
    outcome = write_back(platform_store_files(), store_, "[群管]\r\n", result);
    EXPECT_EQ(outcome.action, WriteBackAction::kKeepBeside);
    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(outcome.replace_failed);
    EXPECT_EQ(outcome.kept_path, (folder_ / ("群管.qunguan-host-" + std::to_string(n) + ".ini")));
    EXPECT_EQ(get(outcome.kept_path), result);
    // The hand edit survives each keep-beside.
    EXPECT_EQ(get(store_), "[群管]\r\n管理员=1，\r\n");
    const std::string message = write_back_message(outcome, store_, outcome.kept_path);
    EXPECT_NE(message.find("changed while the module ran"), std::string::npos) << message;
    EXPECT_NE(message.find(outcome.kept_path), std::string::npos) << message;
  }
}

// Files whose replacement always fails, as when another program holds the store open.
class FailingReplace final : public StoreFiles {
 public:
  std::optional<std::string> read(const std::string& path) override {
    return platform_store_files().read(path);
  }
  // Fails without touching the file, as a store held open by another program would.
  bool replace(const std::string&, std::string_view) override { return false; }
  bool create_new(const std::string& path, std::string_view bytes) override {
    return platform_store_files().create_new(path, bytes);
  }
};

TEST_F(WriteBackFilesTest, AFailedReplacementKeepsTheResultBeside) {
  put(store_, "old");
  FailingReplace files;
  // taken matches the disk, so the decision is kReplace; the failure turns it into kKeepBeside
  // with replace_failed set.
  const WriteBackOutcome outcome = write_back(files, store_, "old", "new");
  EXPECT_EQ(outcome.action, WriteBackAction::kKeepBeside);
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.replace_failed);
  EXPECT_EQ(get(outcome.kept_path), "new");
  EXPECT_EQ(get(store_), "old");
  EXPECT_NE(write_back_message(outcome, store_, outcome.kept_path).find("could not be replaced"),
            std::string::npos);
}

// A module that holds the store lock while it writes: the write-back waits for it and decides by
// what the module wrote, so the module's change is not overwritten.
TEST_F(WriteBackFilesTest, DecidesUnderTheStoreLock) {
  put(store_, "copied");
  // The test thread takes the store lock as a writing module would.
  auto module_write = std::make_unique<qunguan::StoreLock>(qunguan::make_text(store_));
  ASSERT_TRUE(module_write->held());
  WriteBackOutcome outcome;
  std::thread tool([&] { outcome = write_back(platform_store_files(), store_, "copied", "mine"); });
  // The pause gives the tool thread time to reach the lock; the file changes while the lock is
  // still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  put(store_, "written by the module");
  // Releasing the lock lets write_back read "written by the module", which differs from "copied",
  // so it keeps its result beside the store.
  module_write.reset();
  tool.join();
  EXPECT_EQ(outcome.action, WriteBackAction::kKeepBeside);
  EXPECT_EQ(get(store_), "written by the module");
  EXPECT_EQ(get(outcome.kept_path), "mine");
}

}  // namespace
}  // namespace hostsim
