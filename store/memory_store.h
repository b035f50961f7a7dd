// A ModerationStore held in memory, for tests of the moderation commands: it records what was
// written and can be told to fail every write, like a read-only 群管.ini.
#ifndef QUNGUAN_STORE_MEMORY_STORE_H_
#define QUNGUAN_STORE_MEMORY_STORE_H_

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/store.h"

namespace qunguan {

class MemoryStore final : public ModerationStore {
 public:
  using Key = std::pair<std::string, std::string>;  // section, key

  void set(std::string_view section, std::string_view key, std::string_view value) {
    values_[Key(section, key)] = std::string(value);
  }
  // The stored value, or nullptr when the key was never written.
  const std::string* find(std::string_view section, std::string_view key) const {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? nullptr : &it->second;
  }
  void set_admins(std::string_view admins, std::string_view super_admins = "") {
    set(kAdminSection, kAdminKey, admins);
    set(kAdminSection, kSuperAdminKey, super_admins);
  }

  GbkText describe() const override { return make_text(name); }
  Access store_access() const override { return access; }
  bool write_would_lose_bytes(std::string_view section, std::string_view key) const override {
    for (const Key& losing : losing_bytes) {
      if (losing.first == section && losing.second == key) return true;
    }
    return false;
  }

  std::string name = "memory store";  // what describe() gives
  Access access = Access::kReadable;  // what store_access() gives
  bool fail_writes = false;
  std::vector<Key> losing_bytes;  // keys whose write would lose bytes after a NUL (Windows)
  int fail_errno = 0;             // errno after a failed write, as a file system would leave it
  int writes = 0;                 // successful writes
  std::map<Key, std::string> written;  // the last value of each successful write
  mutable std::vector<Key> reads;      // every (section, key) that reached the file

 protected:
  GbkText read_value(std::string_view section, std::string_view key) const override {
    reads.emplace_back(section, key);
    const std::string* value = find(section, key);
    if (value == nullptr) return GbkText();
    return make_text(std::string_view(*value).substr(0, kStoreValueLimit));
  }
  bool write_value(std::string_view section, std::string_view key,
                   std::string_view value) override {
    if (fail_writes) {
      errno = fail_errno;
      return false;
    }
    ++writes;
    set(section, key, value);
    written[Key(section, key)] = std::string(value);
    return true;
  }

 private:
  std::map<Key, std::string> values_;
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_MEMORY_STORE_H_
