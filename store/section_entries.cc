#include "store/section_entries.h"

#include <cstdint>
#include <vector>

#include "store/profile_names.h"

namespace qunguan {

void values_in_section_entries(std::string_view entries, const std::string_view* keys,
                               GbkText* values, std::size_t count) {
  std::vector<bool> found(count, false);
  // One bit per wanted name length, by its low six bits: most entries of a large section (the
  // warning counts) are passed over on one test.
  std::uint64_t lengths = 0;
  for (std::size_t i = 0; i < count; ++i) {
    values[i].clear();
    lengths |= std::uint64_t{1} << (keys[i].size() & 63);
  }
  std::size_t missing = count;
  std::size_t begin = 0;
  while (begin < entries.size() && missing > 0) {
    std::size_t end = entries.find('\0', begin);
    if (end == std::string_view::npos) end = entries.size();
    const std::string_view entry = entries.substr(begin, end - begin);
    if (entry.empty()) break;
    begin = end + 1;
    // "=" is below 0x40, never a trail byte: the name ends at the first one.
    const std::size_t equals = entry.find('=');
    const std::string_view name = entry.substr(0, equals);
    if ((lengths >> (name.size() & 63) & 1) == 0) continue;
    for (std::size_t i = 0; i < count; ++i) {
      // The first entry of a name is the one a read finds.
      if (found[i] || !profile_names_equal(name, keys[i])) continue;
      found[i] = true;
      --missing;
      if (equals != std::string_view::npos) {
        values[i] = make_text(profile_value_unquoted(entry.substr(equals + 1)));
      }
    }
  }
}

}  // namespace qunguan
