// The moderation store in 群管.ini, through the platform's profile services.
#ifndef QUNGUAN_MODERATION_FILE_STORE_H_
#define QUNGUAN_MODERATION_FILE_STORE_H_

#include "moderation/store.h"

namespace qunguan {

class FileStore final : public ModerationStore {
 public:
  // The store in the INI file at `path` (usually store_path()).
  explicit FileStore(GbkText path) : path_(std::move(path)) {}

 protected:
  GbkText read_value(std::string_view section, std::string_view key) const override;
  bool write_value(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  GbkText path_;
};

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_FILE_STORE_H_
