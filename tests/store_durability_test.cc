// 群管.ini under the faults a host meets: two host processes on one store, a host killed at any
// moment while it writes, and a store that cannot be written. Each test runs the module in host
// processes of its own (store_client), since a kill or a lost update only shows across processes.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "moderation/profile_store.h"
#include "plugin/module_paths.h"
#include "tests/child_process.h"
#include "tests/store_file.h"
#include "tests/store_workload.h"

namespace {

namespace fs = std::filesystem;
using testing_child::ChildProcess;
using testing_child::Options;
using namespace std::chrono_literals;

const std::string kAdded = "尊敬的管理员[name]，非法关键字已经添加成功了";

// A host's home folder with a store that names administrator 10001, removed at the end.
class StoreHome {
 public:
  explicit StoreHome(const std::string& name)
      : dir_(fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(store(), std::ios::binary)
        << "[" << workload::kAdminSection << "]\r\n"
        << workload::kAdminKey << "=" << workload::kAdmin << "，\r\n";
    ::setenv("QUNGUAN_HOME", dir_.c_str(), 1);
  }
  ~StoreHome() {
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  const fs::path& dir() const { return dir_; }
  fs::path store() const { return dir_ / qunguan::kStoreFileName; }

  // Files in the folder other than the store and its lock file: temporaries left behind.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    const std::string store_name = qunguan::kStoreFileName;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != store_name && name != "." + store_name + ".lock") names.push_back(name);
    }
    return names;
  }

 private:
  fs::path dir_;
};

std::vector<std::string> client(std::vector<std::string> args) {
  args.insert(args.begin(), {STORE_CLIENT, QUNGUAN_MODULE});
  return args;
}

// Two hosts started in one folder add 300 keywords each to one group at the same time: every
// keyword whose addition was acknowledged must be in the list afterwards.
TEST(TwoHosts, EveryAcknowledgedAddIsInTheFile) {
  StoreHome home("two_hosts");
  constexpr int kEach = 300;
  ChildProcess first(client({"add", "a", std::to_string(kEach), "20001"}));
  ChildProcess second(client({"add", "b", std::to_string(kEach), "20001"}));
  ASSERT_TRUE(first.started() && second.started());
  std::vector<std::string> acknowledged;
  for (ChildProcess* host : {&first, &second}) {
    int count = 0;
    while (std::optional<std::string> keyword = host->read_line(60s)) {
      acknowledged.push_back(*keyword);
      ++count;
    }
    EXPECT_EQ(host->wait(), 0) << host->errors();
    EXPECT_EQ(count, kEach) << "additions acknowledged by one host";
  }
  const store_file::Parsed parsed = store_file::parse(store_file::read_bytes(home.store()));
  ASSERT_TRUE(parsed.whole) << parsed.problem;
  const std::string* list = parsed.find("20001", "关键字");
  ASSERT_NE(list, nullptr);
  const std::set<std::string> stored = store_file::list_items(*list);
  int missing = 0;
  for (const std::string& keyword : acknowledged) missing += stored.count(keyword) == 0 ? 1 : 0;
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged additions";
  EXPECT_EQ(stored.size(), acknowledged.size());
}

}  // namespace
