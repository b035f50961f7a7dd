// The evasion and false-positive tables of the loose mode (tests/loose_match_cases.h) and the
// pinyin mode (tests/pinyin_match_cases.h, its readings and spellings in
// tests/pinyin_reading_cases.h, ordinary words and evasions in tests/sound_match_cases.h) through
// the real shared object: the store written as
// an operator would, each message sent to the keyword monitor's export by its GBK name, each
// reply compared. Every case has a member of its own, so that each offence is a first warning.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/loose_match_cases.h"
#include "tests/pinyin_match_cases.h"
#include "tests/pinyin_reading_cases.h"
#include "tests/sound_match_cases.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

// One table: its settings written into a fresh host folder, then each case through the monitor.
template <class Settings, class Cases>
void run_table(const std::string& name, const Settings& settings, const Cases& cases) {
  const fs::path home = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const qunguan::GbkText store = qunguan::make_text((home / qunguan::kStoreFileName).string());
  for (const auto& s : settings) {
    ASSERT_TRUE(qunguan::profile_write(store, s.section, s.key, s.value));
  }
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", (home / "kicks.txt").c_str(), 1);
  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  ASSERT_NE(monitor, nullptr);

  int member = 50000;
  for (const auto& c : cases) {
    const std::string who = std::to_string(++member);
    const char* reply = monitor(c.content, nullptr, c.group, who.c_str(), nullptr);
    const std::string expected = c.keyword == nullptr
                                     ? ""
                                     : std::string("[name]你发送了非法内容：") + c.keyword +
                                           "已经被警告了1次，警告三次后将被踢出本群";
    EXPECT_EQ(reply == nullptr ? "" : std::string(reply), expected)
        << "group " << c.group << ": " << testing::PrintToString(std::string(c.content));
  }
  ::dlclose(module);
  fs::remove_all(home);
}

TEST(LooseMatchExports, RepliesToEvasionsAndFalsePositives) {
  run_table("loose", loose_match_cases::kSettings, loose_match_cases::kCases);
}

TEST(PinyinMatchExports, RepliesToEvasionsAndFalsePositives) {
  run_table("pinyin", pinyin_match_cases::kSettings, pinyin_match_cases::kCases);
}

TEST(SoundMatchExports, SparesOrdinaryChatAndCatchesEvasions) {
  run_table("sound", sound_match_cases::kSettings, sound_match_cases::kCases);
}

TEST(PinyinReadingExports, RepliesToReadingsAndSpellings) {
  run_table("readings", pinyin_reading_cases::kSettings, pinyin_reading_cases::kCases);
}

}  // namespace
