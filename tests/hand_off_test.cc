// A host whose api_kick_group hands work to another of its threads and waits for it
// (tests/fake_cqapi_waiting.cc): that thread's calls of 时间格式化, of the keyword export and of
// the keyword monitor must be served while the removal is under way, not wait for a lock that
// the removing thread holds.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "base/export_abi.h"
#include "base/module_paths.h"
#include "moderation/profile_store.h"

namespace {

namespace fs = std::filesystem;
using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

TEST(HostHandsOff, ExportsCalledByAnotherThreadDuringTheRemovalAreServed) {
  const fs::path home = fs::path(::testing::TempDir()) / ("hand_off_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(WAITING_CQAPI_DIR "/libcqapi.so", home / "libcqapi.so");
  const qunguan::GbkText store = qunguan::make_text((home / qunguan::kStoreFileName).string());
  ASSERT_TRUE(qunguan::profile_write(store, "群管", "管理员", "10001，"));
  ASSERT_TRUE(qunguan::profile_write(store, "20001", "关键字", "广告，"));
  ASSERT_TRUE(qunguan::profile_write(store, "20001", "30001警告记录", "2"));
  const std::string log = (home / "replies.txt").string();
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", log.c_str(), 1);
  ::setenv("CQAPI_HAND_OFF_MODULE", QUNGUAN_MODULE, 1);

  void* module = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto monitor = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_MONITOR));
  ASSERT_NE(monitor, nullptr);

  // The third offence removes the sender. A module that holds a lock across the host call never
  // returns: give it ten seconds, then end the test program with the failure.
  std::promise<std::string> reply;
  std::future<std::string> replied = reply.get_future();
  std::thread host([&] {
    const char* text = monitor("广告", "", "20001", "30001", "");
    reply.set_value(text == nullptr ? "" : text);
  });
  if (replied.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr,
                 "FAILED: the removal did not return: the host's other thread waits "
                 "for a lock that the removal holds\n");
    std::_Exit(1);
  }
  host.join();
  EXPECT_EQ(replied.get(), "[name]因为违反群规被踢了");

  std::ifstream replies(log);
  std::stringstream text;
  text << replies.rdbuf();
  EXPECT_EQ(text.str(),
            "date\n"
            "尊敬的管理员[name]，非法关键字已经添加成功了\n"
            "[name]你发送了非法内容：交接已经被警告了1次，警告三次后将被踢出本群\n")
      << "the calls of the host's other thread, in order";
  EXPECT_EQ(std::string(qunguan::profile_read(store, "20001", "关键字")), "广告，交接，");
  EXPECT_EQ(std::string(qunguan::profile_read(store, "20001", "30001警告记录")), "")
      << "the count starts again after the removal";
  EXPECT_EQ(std::string(qunguan::profile_read(store, "20001", "30002警告记录")), "1");

  fs::remove_all(home);
  // Ends here, without the module's teardown at exit (see store_client.cc).
  const bool failed = ::testing::Test::HasFailure();
  std::printf("%s\n", failed ? "FAILED" : "passed");
  std::fflush(stdout);
  std::_Exit(failed ? 1 : 0);
}

}  // namespace
