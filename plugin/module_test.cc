#include "plugin/module.h"

#include <gtest/gtest.h>

namespace qunguan {
namespace {

TEST(Module, RecordsDirectoriesAndReleasesEverySlotAtEnd) {
  module_start(make_text("/srv/bot"), make_text("/srv/bot/plugins/"));
  EXPECT_EQ(host_program_dir(), "/srv/bot");
  EXPECT_EQ(module_dir(), "/srv/bot/plugins/");

  result_slot(ExportId::kInfo).replace(make_text("a"));
  result_slot(ExportId::kCurrentDate).replace(make_text("b"));
  module_end();
  for (int id = 0; id < static_cast<int>(ExportId::kCount); ++id) {
    EXPECT_FALSE(result_slot(static_cast<ExportId>(id)).holds_text()) << id;
  }
}

}  // namespace
}  // namespace qunguan
