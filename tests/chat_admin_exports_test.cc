// The administrators' chat commands (tests/chat_admin_cases.h) through the real shared object:
// the store written as an operator would, each message sent to the keyword monitor's export by
// its GBK name, each reply compared, then 群管.ini read back.
#include <gtest/gtest.h>

#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tests/chat_admin_cases.h"
#include "tests/message_exports.h"
#include "tests/store_file.h"
#include "utility/module_paths.h"

namespace {

TEST(ChatAdminExports, RepliesToEveryCommandAndKeepsTheFileWhole) {
  message_exports::MessageExports module;
  ASSERT_NO_FATAL_FAILURE(module.load("chat_admin", chat_admin_cases::seed()));

  for (const auto& step : chat_admin_cases::steps()) {
    EXPECT_EQ(module.send(step.word, chat_admin_cases::kKeywordWord, step.content, step.group,
                          step.member),
              step.reply)
        << step.group << " " << step.member << ": " << testing::PrintToString(step.content);
  }
  module.unload();

  for (const auto& e : chat_admin_cases::read_back()) {
    EXPECT_EQ(std::string(qunguan::profile_read(module.store(), e.section, e.key)), e.value)
        << "[" << e.section << "] " << e.key;
  }
  const std::string bytes = store_file::read_bytes(module.store_path());
  for (const std::string& absent : chat_admin_cases::absent_from_file()) {
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent << " in " << bytes;
  }
}

}  // namespace
