// The moderation store in 群管.ini, through the platform's profile store.
#ifndef QUNGUAN_STORE_FILE_STORE_H_
#define QUNGUAN_STORE_FILE_STORE_H_

#include "store/profile_store.h"
#include "store/store.h"

namespace qunguan {

// A FileStore serves one operation, or one part of one: its first read looks at the file for
// external edits, and its later reads take the file as that read found it (or as its
// own writes left it), so that an operation's several reads cost one look. Make a new one
// where the file must be looked at again, such as after taking the store's lock.
class FileStore final : public ModerationStore {
 public:
  // The store in the INI file at `path`, read and written through `files`, which must outlive
  // the store.
  FileStore(ProfileFiles& files, GbkText path) : files_(files), path_(std::move(path)) {}

  GbkText describe() const override { return path_; }
  Access store_access() const override;
  bool write_would_lose_bytes(std::string_view section, std::string_view key) const override {
    return files_.write_would_lose_bytes(path_, section, key);
  }

 protected:
  GbkText read_value(std::string_view section, std::string_view key) const override;
  void read_values(std::string_view section, const std::string_view* keys, GbkText* values,
                   std::size_t count) const override;
  bool write_value(std::string_view section, std::string_view key, std::string_view value) override;
  bool write_pair(std::string_view section, std::string_view key1, std::string_view value1,
                  std::string_view key2, std::string_view value2) override;

 private:
  // How the next read looks at the file: again for the first, as last seen after that.
  ProfileFiles::Look next_look() const;

  ProfileFiles& files_;
  GbkText path_;
  mutable bool looked_ = false;  // a read has looked at the file
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_FILE_STORE_H_
