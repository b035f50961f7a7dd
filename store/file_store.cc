/*
 * Forwards every read and write of one INI file to the shared ProfileFiles. The first read asks
 * for a fresh look at the file, and each later read asks for the file as last seen.
 */
#include "store/file_store.h"

#include "store/profile_store.h"

namespace qunguan {

ProfileFiles::Look FileStore::next_look() const {
  const ProfileFiles::Look look =
      looked_ ? ProfileFiles::Look::kAsLastSeen : ProfileFiles::Look::kAgain;
  // Set inside a const method, hence mutable. Writes never set it, so a write before any read
  // still leaves the first read looking again.
  looked_ = true;
  return look;
}

GbkText FileStore::read_value(std::string_view section, std::string_view key) const {
  return files_.read(path_, section, key, next_look());
}

void FileStore::read_values(std::string_view section, const std::string_view* keys, GbkText* values,
                            std::size_t count) const {
  files_.read_each(path_, section, keys, values, count, next_look());
}

bool FileStore::write_value(std::string_view section, std::string_view key,
                            std::string_view value) {
  return files_.write(path_, section, key, value);
}

bool FileStore::write_pair(std::string_view section, std::string_view key1, std::string_view value1,
                           std::string_view key2, std::string_view value2) {
  return files_.write(path_, section, {{key1, value1}, {key2, value2}});
}

ModerationStore::Access FileStore::store_access() const {
  switch (files_.find_file(path_)) {
    case ProfileFiles::Found::kFile:
      return Access::kReadable;
    case ProfileFiles::Found::kMissing:
      return Access::kMissing;
    case ProfileFiles::Found::kUnusable:
      // Falls through to the return below, which also covers any value outside the enumeration.
      break;
  }
  return Access::kUnusable;
}

}  // namespace qunguan
