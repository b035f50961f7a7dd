// A host whose api_kick_group hands work to another of its threads and waits for it
// (tests/standin/fake_cqapi_waiting.cc): that thread's calls of 时间格式化, of the keyword export
// and of the keyword monitor must be served while the removal is under way, not wait for a lock
// that the removing thread holds.
#include "tests/reentrant_host.h"

namespace {

using reentrant_host::end_here;
using reentrant_host::file_text;

TEST(HostHandsOff, ExportsCalledByAnotherThreadDuringTheRemovalAreServed) {
  const auto host =
      reentrant_host::set_up("hand_off", WAITING_CQAPI_DIR, "replies.txt", "CQAPI_HAND_OFF_MODULE");
  EXPECT_EQ(reentrant_host::third_offence(host.monitor,
                                          "the removal did not return: the host's other thread "
                                          "waits for a lock that the removal holds"),
            "[name]因为违反群规被踢了");

  EXPECT_EQ(file_text(host.log),
            "date\n"
            "尊敬的管理员[name]，非法关键字已经添加成功了\n"
            "[name]你发送了非法内容：交接已经被警告了1次，警告三次后将被踢出本群\n")
      << "the calls of the host's other thread, in order";
  EXPECT_EQ(std::string(qunguan::profile_read(host.store, "20001", "关键字")), "广告，交接，");
  EXPECT_EQ(std::string(qunguan::profile_read(host.store, "20001", "30001警告记录")), "")
      << "the count starts again after the removal";
  EXPECT_EQ(std::string(qunguan::profile_read(host.store, "20001", "30002警告记录")), "1");
  end_here(host.home);
}

}  // namespace
