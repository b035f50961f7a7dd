// The module as a host sees it: loaded by path, each export found by its GBK byte name and called
// with NUL-terminated texts or null pointers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "base/export_abi.h"

namespace {

using Text0 = const char* (*)();
using Text1 = const char* (*)(const char*);
using Text3 = const char* (*)(const char*, const char*, const char*);
using Text5 = const char* (*)(const char*, const char*, const char*, const char*, const char*);

class ExportsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QUNGUAN_HOME", ::testing::TempDir().c_str(), 1);
    // The module reads the nickname service's address at load: tests/nickname_server.py runs
    // this test with its own. Never the real service.
    const char* nickname_host = std::getenv("QUNGUAN_NICKNAME_HOST");
    ASSERT_TRUE(nickname_host != nullptr && std::string(nickname_host).rfind("127.0.0.1:", 0) == 0)
        << "run through tests/nickname_server.py";
    module_ = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr) ::dlclose(module_);
  }
  template <class F>
  static F find(const char* name) {
    void* symbol = ::dlsym(module_, name);
    EXPECT_NE(symbol, nullptr) << "export not found";
    return reinterpret_cast<F>(symbol);
  }
  static std::string text(const char* result) { return result == nullptr ? "" : result; }

  static void* module_;
};
void* ExportsTest::module_ = nullptr;

TEST_F(ExportsTest, InfoReturnsTheDescriptionAndKeepsItUntilTheNextCall) {
  auto info = find<Text0>(QUNGUAN_NAME_INFO);
  const char* first = info();
  ASSERT_NE(first, nullptr);
  const std::string copy = first;
  EXPECT_EQ(copy.size(), 265u);
  EXPECT_EQ(copy.substr(0, 20), "非法关键字添加删除\r\n");
  EXPECT_EQ(text(info()), copy);
}

TEST_F(ExportsTest, NullArgumentsAreEmptyTexts) {
  EXPECT_EQ(text(find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN)(nullptr, nullptr, nullptr)), "");
  EXPECT_EQ(text(find<Text1>(QUNGUAN_NAME_STRIP_BLANKS)(nullptr)), "");
  EXPECT_EQ(text(find<Text1>(QUNGUAN_NAME_LOOKUP_NICKNAME)(nullptr)), "");
  for (const char* name :
       {QUNGUAN_NAME_KEYWORD_ADMIN, QUNGUAN_NAME_KEYWORD_MONITOR, QUNGUAN_NAME_WHITELIST_ADMIN}) {
    auto command = find<Text5>(name);
    // With no store and no administrators, a null content is at most refused, never a crash.
    const std::string reply = text(command(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(reply.find('\0'), std::string::npos);
  }
}

TEST_F(ExportsTest, TextUtilitiesWorkThroughTheirExports) {
  auto between = find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN);
  EXPECT_EQ(text(between("清空警告#10001#", "清空警告#", "#")), "10001");
  EXPECT_EQ(text(between("abcdefgh", "xyz", "fg")), "bcde");
  const std::string date = text(find<Text0>(QUNGUAN_NAME_CURRENT_DATE)());
  EXPECT_TRUE(std::regex_match(date, std::regex("[0-9]{4}/[1-9][0-9]?/[1-9][0-9]?"))) << date;
}

TEST_F(ExportsTest, LookupNicknameDoesNotHoldTheModuleLockDuringTheTransfer) {
  auto lookup = find<Text1>(QUNGUAN_NAME_LOOKUP_NICKNAME);
  auto strip = find<Text1>(QUNGUAN_NAME_STRIP_BLANKS);
  EXPECT_EQ(text(lookup("name26")), "abcdefghijklmnopqrstuvwxyz");

  // "hang": the server reads the request and never answers, until the lookup gives up.
  std::atomic<bool> hang_done{false};
  std::thread hanging([&] {
    lookup("hang");
    hang_done = true;
  });
  // Other exports, the lookup too, answer while the first lookup waits: here a lookup of
  // "last" (the server's answer is the request it received before) until the server has it.
  bool waiting = false;
  for (int i = 0; i < 250 && !waiting; ++i) {
    waiting =
        text(lookup("last")).rfind("GET /fcg-bin/cgi_get_score.fcg?mask=7&uins=hang ", 0) == 0;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(waiting);
  EXPECT_EQ(text(strip("a b")), "ab");
  EXPECT_FALSE(hang_done);
  hanging.join();
}

TEST_F(ExportsTest, PreviousResultMayBeTheNextArgument) {
  auto strip = find<Text1>(QUNGUAN_NAME_STRIP_BLANKS);
  const char* first = strip("a b \\r c");
  EXPECT_EQ(text(first), "abc");
  const char* second = strip(first);  // the slot still holds `first` while it is copied
  EXPECT_EQ(text(second), "abc");
  auto between = find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN);
  const char* inner = between("<a|b>", "<", ">");
  EXPECT_EQ(text(between(inner, "a", "b")), "|");
}

TEST_F(ExportsTest, SlotsOfDifferentExportsAreIndependent) {
  auto info = find<Text0>(QUNGUAN_NAME_INFO);
  auto strip = find<Text1>(QUNGUAN_NAME_STRIP_BLANKS);
  auto between = find<Text3>(QUNGUAN_NAME_TEXT_BETWEEN);
  const char* description = info();
  const char* stripped = strip("x y");
  const char* cut = between("[z]", "[", "]");
  strip("another call");  // replaces only the strip slot
  EXPECT_EQ(std::string(description).size(), 265u);
  EXPECT_STREQ(cut, "z");
  (void)stripped;
}

}  // namespace
