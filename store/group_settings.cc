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

// What is read of the group's own section: its settings, then its two lists.
constexpr std::size_t kWhitelistAt = kGroupSettingCount;
constexpr std::size_t kKeywordsAt = kGroupSettingCount + 1;
constexpr std::array<std::string_view, kGroupSettingCount + 2> group_keys() {
  std::array<std::string_view, kGroupSettingCount + 2> keys{};
  for (std::size_t i = 0; i < kGroupSettingCount; ++i) keys[i] = kGroupSettingKeys[i];
  keys[kWhitelistAt] = kWhitelistKey;
  keys[kKeywordsAt] = kKeywordKey;
  return keys;
}
constexpr std::array<std::string_view, kGroupSettingCount + 2> kGroupKeys = group_keys();

}  // namespace

GroupSettings::GroupSettings(const ModerationStore& store, std::string_view group) {
  auto own = store.store_read_each(group, kGroupKeys);
  auto defaults = store.store_read_each(kAdminSection, kGroupSettingKeys);
  for (std::size_t i = 0; i < kGroupSettingCount; ++i) {
    own_[i] = std::move(own[i]);
    defaults_[i] = std::move(defaults[i]);
  }
  whitelist_ = std::move(own[kWhitelistAt]);
  keywords_ = std::move(own[kKeywordsAt]);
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
