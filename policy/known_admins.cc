/*
 * Keeps a bounded list of group/member pairs, joined into one text, behind a mutex. Adding skips a
 * pair already held, and at the limit the earliest added pair is dropped first.
 */
#include "policy/known_admins.h"

#include <algorithm>

#include "text/primitives.h"

namespace qunguan {

GbkText KnownAdmins::pair_of(std::string_view group, std::string_view member) {
  return txt_join({group, "/", member});
}

void KnownAdmins::saw_admin(std::string_view group, std::string_view member_number) {
  const GbkText member = pair_of(group, member_number);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(members_.begin(), members_.end(), member) != members_.end()) return;
  // At kLimit entries the earliest added pair goes, so the vector never grows past it; a pair
  // already held keeps its place rather than moving to the end.
  if (members_.size() == kLimit) members_.erase(members_.begin());
  members_.push_back(member);
}

void KnownAdmins::forget(std::string_view group, std::string_view member_number) {
  const GbkText member = pair_of(group, member_number);
  const std::lock_guard<std::mutex> lock(mutex_);
  // Erase-remove drops any copies of the pair; an unknown pair leaves the list unchanged.
  members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
}

bool KnownAdmins::holds(std::string_view group, std::string_view member_number) const {
  const GbkText member = pair_of(group, member_number);
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::find(members_.begin(), members_.end(), member) != members_.end();
}

}  // namespace qunguan
