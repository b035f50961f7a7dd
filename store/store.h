// ModerationStore: everything the moderation commands remember, kept in 群管.ini beside the host
// program. Section 群管 holds the two administrator lists (written by hand); one section per group
// holds its keyword list (关键字), its whitelist (白名单) and each member's warning count
// (<number>警告记录). Nothing is kept in memory between calls: every operation reads what it needs
// and writes back what it changed, so hand edits take effect at the next message.
#ifndef QUNGUAN_STORE_STORE_H_
#define QUNGUAN_STORE_STORE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "store/profile_store.h"
#include "text/gbk_text.h"

namespace qunguan {

// Section and key names of the store.
inline constexpr std::string_view kAdminSection = "群管";
inline constexpr std::string_view kSuperAdminKey = "超级管理员";
inline constexpr std::string_view kAdminKey = "管理员";
inline constexpr std::string_view kKeywordKey = "关键字";
inline constexpr std::string_view kWhitelistKey = "白名单";
inline constexpr std::string_view kWarningKeySuffix = "警告记录";

class ModerationStore {
 public:
  virtual ~ModerationStore() = default;

  // The value under `key` in `section`, or the empty text when the file, the section or the key
  // does not exist. Leading bytes 0x01-0x20 of section and key are skipped; a name that is then
  // empty reads as the empty text without touching the file. Values longer than the store's
  // limit come back cut to kStoreValueLimit bytes.
  GbkText store_read(std::string_view section, std::string_view key) const;

  // The values of several keys of one section, each as store_read gives it, read together: one
  // look at the file and one lookup of the section for all of them.
  //   store_read_each<2>(group, {kWhitelistKey, kKeywordKey}) == {whitelist, keywords}.
  template <std::size_t N>
  std::array<GbkText, N> store_read_each(std::string_view section,
                                         const std::array<std::string_view, N>& keys) const {
    std::array<GbkText, N> values;
    read_each(section, keys.data(), values.data(), N);
    return values;
  }

  // Stores `value` (possibly empty: the key stays with an empty value) under `key` in
  // `section`, names passed unchanged. Returns whether the value reached the file.
  bool store_write(std::string_view section, std::string_view key, std::string_view value);

  // Stores two keys of `section` in one save: a crash leaves both or neither. Returns whether
  // both reached the file.
  bool store_write_pair(std::string_view section, std::string_view key1, std::string_view value1,
                        std::string_view key2, std::string_view value2);

  // Whether `member` administers `group`: the one place that decides it for every command.
  // True when `member` is not empty and equals one of the numbers in the 管理员 value or in the
  // 超级管理员 value of [群管] (administrators of every group), or in the 管理员 value of the
  // group's own section (administrators of that group only). A number is a run of ASCII digits;
  // any other byte separates numbers, so hand-written lists like '111，222，', '111,222' or
  // '111 222' all work, and a member whose number is only part of an administrator's number is
  // no administrator. A list that may have been cut by the store's limit (value_may_be_cut) does
  // not count a number that runs to its end: it may be only the front of a longer one. A group
  // that is not a decimal number has only the administrators of every group.
  //   [群管] 管理员=111， [7001] 管理员=333，: 333 administers 7001 and not 7002; 111 both.
  bool store_is_admin(std::string_view group, std::string_view member) const;

  // What the store is called in a diagnostic line: the path of its file.
  virtual GbkText describe() const = 0;

  // Whether the store can be read now: its file is there and is a file this process can read.
  // A missing or unusable store reads as empty, and its administrators as none.
  enum class Access {
    kReadable,
    kMissing,   // no file (deleted, never made)
    kUnusable,  // a folder, or a file that cannot be read
  };
  virtual Access store_access() const { return Access::kReadable; }

  // Whether a write of `key` in `section` is refused because it would lose bytes that a person
  // wrote after a NUL in the value there (see ProfileFiles::write_would_lose_bytes): asked after
  // a failed save, to say why.
  virtual bool write_would_lose_bytes(std::string_view /*section*/,
                                      std::string_view /*key*/) const {
    return false;
  }

 private:
  // store_read's rules for names, applied to each key of store_read_each.
  void read_each(std::string_view section, const std::string_view* keys, GbkText* values,
                 std::size_t count) const;

 protected:
  // The platform's profile services, or a test double.
  virtual GbkText read_value(std::string_view section, std::string_view key) const = 0;
  // Several keys of one section. The default reads one after the other.
  virtual void read_values(std::string_view section, const std::string_view* keys, GbkText* values,
                           std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) values[i] = read_value(section, keys[i]);
  }
  virtual bool write_value(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // Two keys in one save. The default writes one after the other, for stores without saves.
  virtual bool write_pair(std::string_view section, std::string_view key1, std::string_view value1,
                          std::string_view key2, std::string_view value2) {
    return write_value(section, key1, value1) && write_value(section, key2, value2);
  }
};

// The longest value a store read returns; a longer stored value comes back cut to this length.
inline constexpr int kStoreValueLimit = static_cast<int>(kProfileValueLimit);

// True when a value read back may have been cut by the store's limit: it is kStoreValueLimit
// bytes long, or one byte shorter, as a cut inside a two-byte character leaves it. Writing such a
// value back would lose its end, and its last item may be only the front of the stored one.
inline bool value_may_be_cut(std::string_view value) {
  return value.size() + 1 >= static_cast<std::size_t>(kStoreValueLimit);
}

// True when `text` is a non-empty run of ASCII digits and nothing else.
bool is_decimal_number(std::string_view text);

// A group or member number as the host hands it in, checked before it becomes a section name or
// part of a key name: `text` without the ASCII white space at its ends, when that is a decimal
// number; nothing otherwise. Anything else could write lines of its own into 群管.ini (a line
// break followed by "[群管]" and "管理员=999") or name a key it does not own ("a=b").
//   store_number(" 10001\r\n") == "10001"; store_number("5\r\n白名单=5") == std::nullopt.
std::optional<std::string_view> store_number(std::string_view text);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_STORE_H_
