/*
 * Compares profile section and key names, folding case only for ASCII letters outside two-byte
 * characters, and strips one pair of matching quotes from a value.
 */
#include "store/profile_names.h"

#include "text/gbk_text.h"

namespace qunguan {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace

bool profile_names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    if (is_lead_byte(a[i])) {
      // A lead byte that ends the name has no trail byte and is compared alone: for "a\x81", width
      // is 1 at i=1.
      const std::size_t width = i + 1 < a.size() ? 2 : 1;
      if (a.compare(i, width, b, i, width) != 0) return false;
      i += width;
    } else {
      if (fold(a[i]) != fold(b[i])) return false;
      ++i;
    }
  }
  return true;
}

std::string_view profile_value_unquoted(std::string_view value) {
  // A lone quote fails the size test, so "\"" stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace qunguan
