// One operator, many groups (tests/group_admin_cases.h) through the real shared object: the
// store written as an operator would, each message sent to the export the host routes it to by
// its GBK name, each reply compared, the removals the stand-in host library was asked for, then
// 群管.ini read back.
#include <gtest/gtest.h>

#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/group_admin_cases.h"
#include "tests/message_exports.h"
#include "tests/store_file.h"
#include "utility/module_paths.h"

namespace {

TEST(GroupAdminExports, SharedListsGroupAdministratorsInstantRemovalsWarningsAndSeveralItems) {
  message_exports::MessageExports module;
  ASSERT_NO_FATAL_FAILURE(module.load("group_admin", group_admin_cases::seed()));

  for (const auto& step : group_admin_cases::steps()) {
    const std::string got = module.send(step.word, group_admin_cases::kKeywordWord, step.content,
                                        step.group, step.member);
    EXPECT_TRUE(group_admin_cases::reply_matches(got, step.reply))
        << step.group << " " << step.member << ": " << testing::PrintToString(step.content)
        << "\n  got:  " << testing::PrintToString(got)
        << "\n  want: " << testing::PrintToString(step.reply);
  }
  module.unload();

  std::string expected_kicks;
  for (const std::string& kick : group_admin_cases::removals()) expected_kicks += kick + "\n";
  EXPECT_EQ(store_file::read_bytes(module.kicks_path()), expected_kicks);
  for (const auto& e : group_admin_cases::read_back()) {
    EXPECT_EQ(std::string(qunguan::profile_read(module.store(), e.section, e.key)), e.value)
        << "[" << e.section << "] " << e.key;
  }
  const std::string bytes = store_file::read_bytes(module.store_path());
  for (const std::string& absent : group_admin_cases::absent_from_file()) {
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent << " in " << bytes;
  }
}

}  // namespace
