// Group and member numbers become section and key names of 群管.ini. Whatever the host hands in,
// the moderation operations must not write lines of their own into the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cqapi/recording_host.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "store/file_store.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

// Names that are no decimal numbers. The first four would, written raw, make 999 an
// administrator, whitelist 5, make 999 a super-administrator, or add a line at every offence.
const char* const kHostileNames[] = {
    "5\r\n[群管]\r\n管理员=999",
    "5\r\n白名单=5，",
    "123\r\n超级管理员=999",
    "a=b",
    "111\n[群管]",
    "[群管]",
    "群管",
    "5]",
    "5;x",
    "1 2",
    "-5",
    "１２",
    "",
    " \t",
    "\xA1\xA1"
    "5",
};

constexpr const char* kGroup = "10001";
constexpr const char* kAdmin = "111";

// A store with administrators, a keyword and a whitelist: anything goes if the names pass.
void seed(MemoryStore& store) {
  store.set_admins("111，");
  store.set(kGroup, "关键字", "广告，");
  store.set(kGroup, "白名单", "5，");
}

TEST(HostileNames, MonitorDoesNothing) {
  KeywordMatchers matchers;
  for (const char* name : kHostileNames) {
    for (const char* content : {"广告", "清空警告#5#", "清空警告#5#广告"}) {
      for (bool as_group : {true, false}) {
        MemoryStore store;
        seed(store);
        store.reads.clear();
        RecordingHost host;
        const GbkText reply = keyword_monitor(store, host, matchers, content,
                                              as_group ? name : kGroup, as_group ? kAdmin : name);
        const std::string where =
            std::string(as_group ? "group '" : "member '") + name + "', content " + content;
        EXPECT_EQ(reply, "") << where;
        EXPECT_TRUE(store.reads.empty()) << where << ": the store is not even read";
        EXPECT_EQ(store.writes, 0) << where;
        EXPECT_TRUE(host.kicks.empty()) << where;
      }
    }
  }
}

TEST(HostileNames, CommandsStoreNothing) {
  for (const AdministeredList* list : {&kKeywordList, &kWhitelist}) {
    for (const char* name : kHostileNames) {
      MemoryStore store;
      seed(store);
      // An administrator's change for a group that is no number.
      EXPECT_EQ(std::string(administer_list(store, *list, "+5", name, kAdmin)), list->bad_format)
          << list->key << ": group '" << name << "'";
      EXPECT_EQ(std::string(administer_list(store, *list, "-5", name, kAdmin)), list->bad_format)
          << list->key << ": group '" << name << "'";
      // A sender that is no number is no administrator.
      EXPECT_EQ(std::string(administer_list(store, *list, "+5", kGroup, name)),
                list->not_admin.plain)
          << list->key << ": member '" << name << "'";
      EXPECT_EQ(store.writes, 0) << list->key << ": '" << name << "'";
    }
  }
}

TEST(HostileNames, BlanksAroundANumberAreTrimmed) {
  MemoryStore store;
  seed(store);
  KeywordMatchers matchers;
  RecordingHost host;
  EXPECT_EQ(std::string(keyword_admin(store, "+招租", " 10001\r\n", "\t111 ")), kKeywordList.added);
  EXPECT_EQ(*store.find(kGroup, "关键字"), "广告，招租，");
  EXPECT_EQ(std::string(keyword_monitor(store, host, matchers, "招租", "10001 ", "\r\n30003")),
            "[name]你发送了非法内容：招租已经被警告了1次，警告三次后将被踢出本群");
  ASSERT_NE(store.find(kGroup, "30003警告记录"), nullptr);
  EXPECT_EQ(*store.find(kGroup, "30003警告记录"), "1");
}

// The same operations through the file store: the file keeps every byte, and 999 stays no
// administrator.
class HostileNamesInAFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qunguan-names-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = make_text(dir_ + "/群管.ini");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string contents() const {
    std::ifstream in(std::string(path_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
  GbkText path_;
  ProfileFiles files_;
};

TEST_F(HostileNamesInAFile, FileKeepsEveryByte) {
  FileStore store(files_, path_);
  ASSERT_TRUE(store.store_write("群管", "管理员", "111，"));
  ASSERT_TRUE(store.store_write(kGroup, "关键字", "广告，"));
  const std::string before = contents();
  KeywordMatchers matchers;
  RecordingHost host;
  for (const char* name : kHostileNames) {
    for (int round = 0; round < 3; ++round) {  // three offences would remove a member
      keyword_monitor(store, host, matchers, "广告", kGroup, name);
      keyword_monitor(store, host, matchers, "广告", name, "30003");
    }
    keyword_monitor(store, host, matchers, "清空警告#5#", kGroup, name);
    keyword_admin(store, "+广告", name, kAdmin);
    whitelist_admin(store, "+5", name, kAdmin);
    keyword_admin(store, "+广告", kGroup, name);
  }
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(host.kicks.empty());
  EXPECT_FALSE(store.store_is_admin(kGroup, "999"));
}

}  // namespace
}  // namespace qunguan
