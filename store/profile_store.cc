/*
 * One-off reads and writes: each call builds a temporary ProfileFiles, so no cached copy or watch
 * carries over between calls.
 */
#include "store/profile_store.h"

namespace qunguan {

GbkText profile_read(const GbkText& path, std::string_view section, std::string_view key) {
  return ProfileFiles().read(path, section, key);
}

bool profile_write(const GbkText& path, std::string_view section, std::string_view key,
                   std::string_view value) {
  return ProfileFiles().write(path, section, key, value);
}

}  // namespace qunguan
