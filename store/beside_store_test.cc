#include "store/beside_store.h"

#include <gtest/gtest.h>

#include <string>

namespace qunguan {
namespace {

TEST(BesideStoreTest, TheLockFileLiesInTheStoresFolderUnderTheStoresName) {
  struct Case {
    std::string store;
    std::size_t name_start;
    std::string lock;
  };
  const Case cases[] = {
      {"D:\\bot\\群管.ini", 7, "D:\\bot\\.群管.ini.lock"},
      {"/srv/bot/群管.ini", 9, "/srv/bot/.群管.ini.lock"},
      {"群管.ini", 0, ".群管.ini.lock"},
      {"\\\\server\\share\\群管.ini", 15, "\\\\server\\share\\.群管.ini.lock"},
      {"C:/bot\\a/群管.ini", 9, "C:/bot\\a/.群管.ini.lock"},
      // A name whose characters end in 0x5C: the byte is the second half of a character, not a
      // separator, and the folder is the one before it.
      {"D:\\bot\\\x95\x5C"
       "x.ini",
       7,
       "D:\\bot\\.\x95\x5C"
       "x.ini.lock"},
      // The same for a folder's name: its last byte is no separator either.
      {"D:\\\x95\x5C\\群管.ini", 6, "D:\\\x95\x5C\\.群管.ini.lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    EXPECT_EQ(name_start(make_text(c.store)), c.name_start);
    EXPECT_EQ(std::string(lock_file_path(make_text(c.store))), c.lock);
  }
}

}  // namespace
}  // namespace qunguan
