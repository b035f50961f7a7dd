// The administrators this process has seen in 群管.ini, so that one whose command meets a store
// that has gone (deleted, replaced by a folder, unreadable) is told so instead of being taken
// for anyone else. Remembering an administrator gives no power: with the store gone, the only
// answer is that the store cannot be read.
#ifndef QUNGUAN_POLICY_KNOWN_ADMINS_H_
#define QUNGUAN_POLICY_KNOWN_ADMINS_H_

#include <mutex>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// Thread-safe. One object serves every operation of one load of the module.
class KnownAdmins {
 public:
  KnownAdmins() = default;
  KnownAdmins(const KnownAdmins&) = delete;
  KnownAdmins& operator=(const KnownAdmins&) = delete;

  // The store, readable, named `member` an administrator of `group` (store_is_admin). Each
  // group is remembered apart: an administrator of one group is not taken for one of another.
  void saw_admin(std::string_view group, std::string_view member);
  // The store, readable, no longer names `member` an administrator of `group`.
  void forget(std::string_view group, std::string_view member);
  // Whether the store named `member` an administrator of `group` when it could last be read.
  bool holds(std::string_view group, std::string_view member) const;

 private:
  // The group and member, as one text (both are decimal numbers).
  static GbkText pair_of(std::string_view group, std::string_view member);

  // The most members remembered: far more than any store names; beyond it the oldest goes.
  static constexpr std::size_t kLimit = 256;

  mutable std::mutex mutex_;
  std::vector<GbkText, TextAllocator<GbkText>> members_;
};

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_KNOWN_ADMINS_H_
