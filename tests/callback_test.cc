// A host whose api_kick_group calls back into the module on the same thread while the module
// removes a member (tests/standin/fake_cqapi_calling_back.cc): the call back must be served, not
// wait for a lock that its own thread holds.
#include "tests/reentrant_host.h"

namespace {

using reentrant_host::end_here;
using reentrant_host::file_text;

TEST(HostCallsBack, ExportCalledFromApiKickGroupIsServed) {
  const auto host = reentrant_host::set_up("callback", CALLING_BACK_CQAPI_DIR, "kicks.txt",
                                           "CQAPI_CALL_BACK_MODULE");
  EXPECT_EQ(reentrant_host::third_offence(
                host.monitor, "the removal did not return: the call back waits for a lock"),
            "[name]因为违反群规被踢了");

  EXPECT_EQ(file_text(host.log), "尊敬的管理员[name]，非法关键字已经添加成功了\n")
      << "the keyword export called back from api_kick_group";
  EXPECT_EQ(std::string(qunguan::profile_read(host.store, "20001", "关键字")), "广告，回调，");
  EXPECT_EQ(std::string(qunguan::profile_read(host.store, "20001", "30001警告记录")), "");

  // And the lock is free again for the next message.
  EXPECT_EQ(std::string(host.monitor("回调", "", "20001", "30002", "")),
            "[name]你发送了非法内容：回调已经被警告了1次，警告三次后将被踢出本群");
  end_here(host.home);
}

}  // namespace
