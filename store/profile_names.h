// How the profile (INI) API compares section and key names and gives values, on every
// platform: the Linux document reads this way, and so does the Windows store when it takes the
// values of several keys from the entries of a whole section.
#ifndef QUNGUAN_STORE_PROFILE_NAMES_H_
#define QUNGUAN_STORE_PROFILE_NAMES_H_

#include <string_view>

namespace qunguan {

// Whether two section or key names are the same name to the profile API: equal without
// regard to the case of ASCII letters; a two-byte character compares exactly, so the trail byte
// 0x41 of one character never matches the trail byte 0x61 of another.
//   profile_names_equal("Abc", "aBC") == true; profile_names_equal("\x81\x41", "\x81\x61") ==
//   false.
bool profile_names_equal(std::string_view a, std::string_view b);

// A value as a read of the profile API gives it: without one pair of matching quotes (" or ')
// around it, where it has them.
//   profile_value_unquoted("\"x y\"") == "x y"; profile_value_unquoted("\"x'") == "\"x'".
std::string_view profile_value_unquoted(std::string_view value);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_PROFILE_NAMES_H_
