#include "store/group_settings.h"

#include <utility>

#include "text/ascii_trim.h"

namespace qunguan {

namespace {

// The settings that may stand in a group's section, in the order of GroupSettings' arrays.
constexpr std::array<std::string_view, kGroupSettingCount> kGroupSettingKeys = {
    kMatchModeKey,   kExceptionsKey,  kThresholdKey,     kExpiryDaysKey, kFloodLimitKey,
    kRepeatLimitKey, kForbidLinksKey, kLinkWhitelistKey, kReplyStyleKey, kHomophoneHandlingKey,
};

// What is read of the group's own section, and of [群管]: the settings, then the two lists and
// the keywords that remove at once.
constexpr std::size_t kWhitelistAt = kGroupSettingCount;
constexpr std::size_t kKeywordsAt = kGroupSettingCount + 1;
constexpr std::size_t kInstantAt = kGroupSettingCount + 2;
constexpr std::size_t kReadCount = kGroupSettingCount + 3;
constexpr std::array<std::string_view, kReadCount> read_keys() {
  std::array<std::string_view, kReadCount> keys{};
  for (std::size_t i = 0; i < kGroupSettingCount; ++i) keys[i] = kGroupSettingKeys[i];
  keys[kWhitelistAt] = kWhitelistKey;
  keys[kKeywordsAt] = kKeywordKey;
  keys[kInstantAt] = kInstantRemovalKey;
  return keys;
}
constexpr std::array<std::string_view, kReadCount> kReadKeys = read_keys();

}  // namespace

GroupSettings::GroupSettings(const ModerationStore& store, std::string_view group) {
  auto own = store.store_read_each(group, kReadKeys);
  auto defaults = store.store_read_each(kAdminSection, kReadKeys);
  for (std::size_t i = 0; i < kGroupSettingCount; ++i) {
    own_[i] = std::move(own[i]);
    defaults_[i] = std::move(defaults[i]);
  }
  whitelist_ = std::move(own[kWhitelistAt]);
  keywords_ = std::move(own[kKeywordsAt]);
  instant_removals_ = std::move(own[kInstantAt]);
  shared_whitelist_ = std::move(defaults[kWhitelistAt]);
  shared_keywords_ = std::move(defaults[kKeywordsAt]);
  shared_instant_removals_ = std::move(defaults[kInstantAt]);
}

std::size_t GroupSettings::index_of(std::string_view key) {
  for (std::size_t i = 0; i < kGroupSettingCount; ++i) {
    if (kGroupSettingKeys[i] == key) return i;
  }
  return kGroupSettingCount;
}

std::string_view GroupSettings::value(std::string_view key) const {
  const std::size_t i = index_of(key);
  const std::string_view own = trim_ascii_space(own_[i]);
  return own.empty() ? trim_ascii_space(defaults_[i]) : own;
}

}  // namespace qunguan
