// The values of keys taken from a whole section as the profile API lists it, so that one
// call of the profile API can serve the reads of several keys.
#ifndef QUNGUAN_STORE_SECTION_ENTRIES_H_
#define QUNGUAN_STORE_SECTION_ENTRIES_H_

#include <cstddef>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// The values of `count` keys in `entries`, the key lines of one section as the profile API lists
// them (GetPrivateProfileSectionA): each "name=value", or "name" alone for a line without "=",
// ended by a NUL; the list ends at an empty entry or at the end of `entries`. values[i] is the
// value of the first entry whose name is keys[i] (compared as profile_names_equal does), with
// one pair of matching quotes (" or ') around it taken off, as a read of that key gives it; the
// empty text when no entry has the name, or it has no "=".
//   values_in_section_entries("a=1\0B='2'\0\0", {"b", "c"}) gives {"2", ""}.
void values_in_section_entries(std::string_view entries, const std::string_view* keys,
                               GbkText* values, std::size_t count);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_SECTION_ENTRIES_H_
