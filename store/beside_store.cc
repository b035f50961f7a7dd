/*
 * Finds where a store path's file name starts, scanning a GBK character at a time, and builds the
 * lock file's path by putting a dot before that name and ".lock" after it.
 */
#include "store/beside_store.h"

#include <string_view>

#include "text/primitives.h"

namespace qunguan {

std::size_t name_start(const GbkText& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += is_lead_byte(path[i]) ? 2 : 1) {
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return start;
}

GbkText lock_file_path(const GbkText& store_path) {
  const std::size_t start = name_start(store_path);
  const std::string_view path(store_path);
  return txt_join({path.substr(0, start), ".", path.substr(start), ".lock"});
}

}  // namespace qunguan
