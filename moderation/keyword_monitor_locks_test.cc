// The keyword monitor's use of its locks (monitor_locks.h): no lock for a message that changes
// nothing, the decision made again under the locks from a store made after them, no lock held
// while the host is called, and an offence of a sender whose removal runs on another thread
// counted after that removal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cqapi/host_api.h"
#include "moderation/keyword_monitor.h"

namespace qunguan {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGroup = "10001";
const std::string kRemoved = "[name]因为违反群规被踢了";

MessageMoment now() { return MessageMoment{nullptr, policy_clock_ms()}; }

std::string warning(const char* keyword, const char* count) {
  return std::string("[name]你发送了非法内容：") + keyword + "已经被警告了" + count +
         "次，警告三次后将被踢出本群";
}

// A store in memory that threads may share.
class SharedStore final : public ModerationStore {
 public:
  void set(const std::string& section, const std::string& key, const std::string& value) {
    const std::lock_guard<std::mutex> hold(mutex_);
    values_[{section, key}] = value;
  }
  std::string get(const std::string& section, const std::string& key) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = values_.find({section, key});
    return found == values_.end() ? "<missing>" : found->second;
  }
  GbkText describe() const override { return make_text("shared store"); }

 protected:
  GbkText read_value(std::string_view section, std::string_view key) const override {
    const std::string value = get(std::string(section), std::string(key));
    return value == "<missing>" ? GbkText() : make_text(value);
  }
  bool write_value(std::string_view section, std::string_view key,
                   std::string_view value) override {
    set(std::string(section), std::string(key), std::string(value));
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Real locks around the shared store, with a log of what the monitor did with them and a hook
// that runs right after each lock() as if another host had changed the store while this one
// waited for the lock.
class LoggingLocks final : public MonitorLocks {
 public:
  explicit LoggingLocks(SharedStore& store) : store_(store) {}
  void lock() override {
    mutex_.lock();
    held_ = true;
    note("lock ");
    if (after_lock) after_lock(store_);
  }
  void unlock() override {
    note("unlock ");
    held_ = false;
    mutex_.unlock();
  }
  ModerationStore& fresh_store() override {
    note("store ");
    return store_;
  }
  RemovalsUnderway& removals() override { return removals_; }
  UnsavedCounts& unsaved() override { return unsaved_; }
  KnownAdmins& known_admins() override { return known_admins_; }

  bool held() const { return held_; }
  void note(const char* what) {
    const std::lock_guard<std::mutex> hold(log_mutex_);
    log_ += what;
  }
  std::string log() const {
    const std::lock_guard<std::mutex> hold(log_mutex_);
    return log_;
  }

  std::function<void(SharedStore&)> after_lock;  // REQUIRES: set before calls begin

 private:
  SharedStore& store_;
  std::mutex mutex_;
  std::atomic<bool> held_{false};
  mutable std::mutex log_mutex_;
  std::string log_;
  RemovalsUnderway removals_;
  UnsavedCounts unsaved_;
  KnownAdmins known_admins_;
};

// Logs each removal, and whether the monitor held its locks during the call.
class LoggingHost final : public HostApi {
 public:
  explicit LoggingHost(LoggingLocks& locks) : locks_(locks) {}
  void kick_group(const GbkText& /*group*/, const GbkText& /*member*/) override {
    locks_.note(locks_.held() ? "kick-under-lock " : "kick ");
  }

 private:
  LoggingLocks& locks_;
};

void seed(SharedStore& store) {
  store.set("群管", "管理员", "111，");
  store.set(kGroup, "关键字", "广告，");
  store.set(kGroup, "白名单", "555，");
  store.set(kGroup, "30003警告记录", "2");
}

TEST(KeywordMonitorLocks, LocksOnlyForChangesAndNeverAroundTheHost) {
  struct Case {
    const char* content;
    const char* member;
    const char* log;  // what the monitor did with its locks and the host, in order
  };
  const Case cases[] = {
      {"今天天气不错", "30001", "store "},  // clean: decided without any lock
      {"广告", "555", "store "},            // whitelisted
      {"广告", "30001", "store lock store unlock "},
      {"清空警告#30001#", "111", "store lock store unlock "},
      {"清空警告#30001#", "30001", "store lock store unlock "},  // refused, under the locks
      // The count written under the locks, the host called without them, the count emptied
      // in a store made after they were taken again.
      {"广告", "30003", "store lock store unlock kick lock store unlock "},
  };
  for (const Case& c : cases) {
    SharedStore store;
    seed(store);
    LoggingLocks locks(store);
    LoggingHost host(locks);
    KeywordMatchers matchers;
    keyword_monitor(locks, host, matchers, now(), c.content, kGroup, c.member);
    EXPECT_EQ(locks.log(), c.log) << c.content << " from " << c.member;
  }
}

TEST(KeywordMonitorLocks, DecidesAgainUnderTheLocks) {
  // Another host changes the store between the decision without locks and the taking of them.
  struct Case {
    const char* what;
    std::function<void(SharedStore&)> change;
    const char* content;
    const char* member;
    std::string reply;
    const char* count;  // of the sender (or of 30001 for the command) afterwards
  };
  const Case cases[] = {
      {"keyword deleted", [](SharedStore& s) { s.set(kGroup, "关键字", ""); }, "广告", "30001", "",
       "<missing>"},
      {"sender whitelisted", [](SharedStore& s) { s.set(kGroup, "白名单", "30001，"); }, "广告",
       "30001", "", "<missing>"},
      {"count raised to 2", [](SharedStore& s) { s.set(kGroup, "30001警告记录", "2"); }, "广告",
       "30001", kRemoved, ""},
      {"another keyword listed first",
       [](SharedStore& s) { s.set(kGroup, "关键字", "广，广告，"); }, "广告", "30001",
       warning("广", "1"), "1"},
      {"administrator struck off", [](SharedStore& s) { s.set("群管", "管理员", ""); },
       "清空警告#30001#", "111", "你又不是管理，清空你妹啊", "<missing>"},
  };
  for (const Case& c : cases) {
    SharedStore store;
    seed(store);
    LoggingLocks locks(store);
    bool changed = false;
    locks.after_lock = [&](SharedStore& s) {
      if (!changed) c.change(s);  // once, before the first hold
      changed = true;
    };
    LoggingHost host(locks);
    KeywordMatchers matchers;
    EXPECT_EQ(
        std::string(keyword_monitor(locks, host, matchers, now(), c.content, kGroup, c.member)),
        c.reply)
        << c.what;
    EXPECT_EQ(store.get(kGroup, "30001警告记录"), c.count) << c.what;
  }
}

// A host whose removal waits until the test lets it return.
class BlockingHost final : public HostApi {
 public:
  void kick_group(const GbkText& group, const GbkText& member) override {
    started_.set_value();
    released_.wait();
    kicked = std::string(group) + " " + std::string(member);
  }
  void wait_until_started() { started_.get_future().wait(); }
  void let_go() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (!let_go_) release_.set_value();
    let_go_ = true;
  }
  std::string kicked;

 private:
  std::promise<void> started_;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::mutex mutex_;
  bool let_go_ = false;
};

TEST(KeywordMonitorLocks, OffenceDuringARemovalOnAnotherThread) {
  SharedStore store;
  seed(store);
  LoggingLocks locks(store);
  KeywordMatchers matchers;
  BlockingHost host;
  auto send = [&](const char* member) {
    return std::async(std::launch::async, [&, member] {
      return std::string(keyword_monitor(locks, host, matchers, now(), "广告", kGroup, member));
    });
  };
  std::future<std::string> removal, other, again;
  struct LetGo {  // ends the removal before the futures wait for their threads, whatever fails
    BlockingHost& host;
    ~LetGo() { host.let_go(); }
  } let_go{host};

  removal = send("30003");
  host.wait_until_started();
  // Another member is served while the removal runs: no lock is held across it.
  other = send("30001");
  ASSERT_EQ(other.wait_for(10s), std::future_status::ready) << "waited for the removal";
  EXPECT_EQ(other.get(), warning("广告", "1"));
  // The member being removed offends again: that offence waits for the removal to return.
  again = send("30003");
  EXPECT_EQ(again.wait_for(200ms), std::future_status::timeout)
      << "counted while the removal was still under way";
  host.let_go();
  ASSERT_EQ(removal.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(removal.get(), kRemoved);
  ASSERT_EQ(again.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(again.get(), warning("广告", "1")) << "the first offence after the removal";
  EXPECT_EQ(store.get(kGroup, "30003警告记录"), "1");
  EXPECT_EQ(host.kicked, std::string(kGroup) + " 30003");
}

// A host whose api_kick_group sends the same member's next offence on its own thread.
class CallingBackHost final : public HostApi {
 public:
  CallingBackHost(LoggingLocks& locks, KeywordMatchers& matchers)
      : locks_(locks), matchers_(matchers) {}
  void kick_group(const GbkText& group, const GbkText& member) override {
    ++kicks;
    if (kicks == 1)
      inner = std::string(keyword_monitor(locks_, *this, matchers_, now(), "广告", group, member));
  }
  int kicks = 0;
  std::string inner;

 private:
  LoggingLocks& locks_;
  KeywordMatchers& matchers_;
};

TEST(KeywordMonitorLocks, SameMembersOffenceFromInsideTheRemovalIsServed) {
  SharedStore store;
  seed(store);
  LoggingLocks locks(store);
  KeywordMatchers matchers;
  CallingBackHost host(locks, matchers);
  std::future<std::string> reply = std::async(std::launch::async, [&] {
    return std::string(keyword_monitor(locks, host, matchers, now(), "广告", kGroup, "30003"));
  });
  ASSERT_EQ(reply.wait_for(10s), std::future_status::ready)
      << "the call back waits for the removal it is called from";
  EXPECT_EQ(reply.get(), kRemoved);
  // The count '3' stands while the host removes; the call back raises it past the threshold.
  EXPECT_EQ(host.inner, kRemoved);
  EXPECT_EQ(host.kicks, 2);
  EXPECT_EQ(store.get(kGroup, "30003警告记录"), "");
}

}  // namespace
}  // namespace qunguan
