#include "policy/unsaved_counts.h"

#include <algorithm>
#include <utility>

#include "policy/offence_count.h"
#include "text/primitives.h"

namespace qunguan {

bool write_member_count(ModerationStore& store, std::string_view group, std::string_view member,
                        const UnsavedCounts::Count& count) {
  const GbkText count_key = txt_join({member, kWarningKeySuffix});
  if (!count.times) return store.store_write(group, count_key, count.count);
  return store.store_write_pair(group, count_key, count.count,
                                txt_join({member, kOffenceTimesKeySuffix}), *count.times);
}

bool UnsavedCounts::empty() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return entries_.empty();
}

std::optional<UnsavedCounts::Count> UnsavedCounts::find(std::string_view group,
                                                        std::string_view member) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.group == group && entry.member == member) return entry.count;
  }
  return std::nullopt;
}

void UnsavedCounts::keep(std::string_view group, std::string_view member, Count count) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.group == group && entry.member == member) {
      entry.count = std::move(count);
      return;
    }
  }
  entries_.push_back(Entry{make_text(group), make_text(member), std::move(count)});
}

void UnsavedCounts::forget(std::string_view group, std::string_view member) {
  const std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& entry) {
                                  return entry.group == group && entry.member == member;
                                }),
                 entries_.end());
}

void UnsavedCounts::write_to(ModerationStore& store) {
  // The entries are taken out while they are written: a write may take long (a held file is
  // waited for), and a reader of find() must not wait that long. The callers hold the locks of
  // the store, so no other keep() or forget() comes meanwhile.
  std::vector<Entry, TextAllocator<Entry>> pending;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.empty()) return;
    pending = entries_;
  }
  for (const Entry& entry : pending) {
    if (write_member_count(store, entry.group, entry.member, entry.count)) {
      forget(entry.group, entry.member);
    } else {
      return;  // the file still cannot be written: the rest wait too
    }
  }
}

}  // namespace qunguan
