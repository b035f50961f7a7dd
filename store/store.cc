#include "store/store.h"

#include "text/ascii_trim.h"

namespace qunguan {
namespace {

// The name without its leading bytes 0x01-0x20 (spaces and control characters).
std::string_view skip_leading_blanks(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && static_cast<unsigned char>(name[i]) >= 0x01 &&
         static_cast<unsigned char>(name[i]) <= 0x20) {
    ++i;
  }
  return name.substr(i);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when `number` equals one of the runs of ASCII digits in `list`. Digits are single-byte
// characters and never GBK trail bytes (those start at 0x40), so a byte scan is safe here.
// With `drop_unterminated_last`, a run that reaches the end of the list does not count.
bool list_holds_number(std::string_view list, std::string_view number,
                       bool drop_unterminated_last) {
  std::size_t i = 0;
  while (i < list.size()) {
    if (!is_digit(list[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < list.size() && is_digit(list[i])) ++i;
    if (drop_unterminated_last && i == list.size()) return false;
    if (list.substr(start, i - start) == number) return true;
  }
  return false;
}

bool admin_list_holds(const GbkText& list, std::string_view member) {
  return list_holds_number(list, member, value_may_be_cut(list));
}

}  // namespace

GbkText ModerationStore::store_read(std::string_view section, std::string_view key) const {
  section = skip_leading_blanks(section);
  key = skip_leading_blanks(key);
  if (section.empty() || key.empty()) return GbkText();
  return read_value(section, key);
}

void ModerationStore::read_each(std::string_view section, const std::string_view* keys,
                                GbkText* values, std::size_t count) const {
  section = skip_leading_blanks(section);
  bool plain = !section.empty();
  for (std::size_t i = 0; i < count; ++i) {
    plain = plain && !keys[i].empty() && skip_leading_blanks(keys[i]).size() == keys[i].size();
  }
  if (plain) {
    read_values(section, keys, values, count);
    return;
  }
  // Names that the rules change or empty are rare (the keys are the module's own): one by one.
  for (std::size_t i = 0; i < count; ++i) values[i] = store_read(section, keys[i]);
}

bool ModerationStore::store_write(std::string_view section, std::string_view key,
                                  std::string_view value) {
  return write_value(section, key, value);
}

bool ModerationStore::store_write_pair(std::string_view section, std::string_view key1,
                                       std::string_view value1, std::string_view key2,
                                       std::string_view value2) {
  return write_pair(section, key1, value1, key2, value2);
}

bool ModerationStore::store_is_admin(std::string_view group, std::string_view member) const {
  if (!is_decimal_number(member)) return false;
  if (admin_list_holds(store_read(kAdminSection, kAdminKey), member) ||
      admin_list_holds(store_read(kAdminSection, kSuperAdminKey), member)) {
    return true;
  }
  // A group's own section is only ever a number: anything else could name [群管] itself.
  return is_decimal_number(group) && admin_list_holds(store_read(group, kAdminKey), member);
}

bool is_decimal_number(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::optional<std::string_view> store_number(std::string_view text) {
  const std::string_view trimmed = trim_ascii_space(text);
  if (!is_decimal_number(trimmed)) return std::nullopt;
  return trimmed;
}

}  // namespace qunguan
