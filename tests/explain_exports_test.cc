// Every hit explained (tests/explain_cases.h) through the real shared object: the store written as
// an operator would, each message sent to the keyword monitor's export by its GBK name, each reply
// compared; after the trials the store and the record folder are as they were, after the hits
// the month file holds one line each, and 群管.ini is read back.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/export_abi.h"
#include "record/record_file.h"
#include "store/profile_store.h"
#include "tests/explain_cases.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

// Reads in binary mode, so the CRLF line ends and the GBK bytes come back exactly as written and
// can be compared byte for byte.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// "YYYY-MM.csv" of the current month.
std::string month_file() {
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted: tm_mon 0 gives "01".
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d.csv", local.tm_year + 1900, local.tm_mon + 1);
  return name;
}

// A null reply counts as "", so rows whose reply is "" pass only when the monitor answers nothing.
void run_steps(Command monitor, const std::vector<explain_cases::Step>& steps) {
  for (const auto& step : steps) {
    const char* reply =
        monitor(step.content.c_str(), nullptr, step.group.c_str(), step.member.c_str(), nullptr);
    EXPECT_EQ(reply == nullptr ? "" : std::string(reply), step.reply)
        << step.group << " " << step.member << ": " << testing::PrintToString(step.content);
  }
}

TEST(ExplainExports, TrialsWriteNothingAndHitsAreRecordedWithHowTheyMatched) {
  const fs::path home = fs::path(::testing::TempDir()) / ("explain_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const fs::path store_path = home / qunguan::kStoreFileName;
  const qunguan::GbkText store = qunguan::make_text(store_path.string());
  for (const auto& e : explain_cases::seed()) {
    ASSERT_TRUE(qunguan::profile_write(store, e.section, e.key, e.value));
  }
  // Snapshot of the freshly seeded store, taken before the module is opened, so any change made by
  // a trial shows up as a byte difference.
  const std::string seeded = read_bytes(store_path);
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", (home / "kicks.txt").c_str(), 1);
  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  ASSERT_NE(monitor, nullptr);

  // The trials run before any hit, so the unchanged store and the missing month file can only be
  // due to the trials.
  run_steps(monitor, explain_cases::trial_steps());
  EXPECT_EQ(read_bytes(store_path), seeded) << "a trial changed 群管.ini";
  const fs::path month = home / qunguan::kRecordFolderName / month_file();
  EXPECT_FALSE(fs::exists(month)) << "a trial wrote the record";

  run_steps(monitor, explain_cases::hit_steps());
  ::dlclose(module);

  const std::string record = read_bytes(month);
  // Splits on CRLF; any text after the last CRLF is dropped.
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = record.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(record.substr(start, end - start));
  }
  const std::vector<std::string> expected = explain_cases::hit_lines();
  // One line more than the hits: the first line is not compared, and the hit lines follow it in
  // order.
  ASSERT_EQ(lines.size(), expected.size() + 1) << record;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The first 19 bytes are the time column; each expected line starts with the comma after it.
    // The size check keeps substr from throwing.
    ASSERT_GT(lines[i + 1].size(), 19u);
    EXPECT_EQ(lines[i + 1].substr(19), expected[i]);
  }
  // Read after dlclose, from the file itself.
  for (const auto& e : explain_cases::read_back()) {
    EXPECT_EQ(std::string(qunguan::profile_read(store, e.section, e.key)), e.value)
        << "[" << e.section << "] " << e.key;
  }
  // Reached only when no ASSERT failed, so a failed run leaves the folder behind.
  fs::remove_all(home);
}

}  // namespace
