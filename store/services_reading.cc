/*
 * Holds three checks that a Windows store uses to read a file's bytes itself the way the profile
 * API would: whether the bytes pass the code page unchanged, whether a section name means the
 * lines before any header, and where the length limit cuts a value. Each function works on its
 * argument alone.
 */
#include "store/services_reading.h"

#include <cstdint>
#include <cstring>

#include "store/profile_store.h"
#include "text/primitives.h"

namespace qunguan {

bool services_read_as_is(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  const auto starts_with = [&](std::string_view mark) {
    return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
  };
  if (starts_with("\xEF\xBB\xBF") || starts_with("\xFF\xFE") || starts_with("\xFE\xFF")) {
    return false;
  }
  while (p < end) {
    // Runs of ASCII, eight bytes a step: most of a store is digits, names and line ends.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      // A set top bit in any of the eight bytes stops the word step, and the bytewise checks below
      // take over from that byte.
      if ((word & 0x8080808080808080ULL) != 0) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // A lead byte in the last position has no second byte.
    if (c == 0x80 || c == 0xFF || end - p < 2) return false;
    const unsigned char second = p[1];
    if (second < 0x40 || second == 0x7F || second == 0xFF) return false;
    p += 2;
  }
  return true;
}

bool services_nameless_section(std::string_view section) {
  for (const char c : section) {
    if (c == '\0') break;  // a name crosses the profile API as a C string
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f' && c != '\x1a') {
      return false;
    }
  }
  return true;
}

std::string_view services_cut(std::string_view value) {
  if (value.size() <= kProfileValueLimit) return value;
  std::size_t end = 0;
  for (;;) {
    // value.size() exceeds the limit, so value[end] stays in range while end is at most the limit.
    // A lead byte advances end by a whole character: 5,119 two-byte characters reach 10,238 bytes,
    // and the next one would pass the limit.
    const std::size_t next = end + (is_lead_byte(value[end]) ? 2 : 1);
    if (next > kProfileValueLimit) break;
    end = next;
  }
  return value.substr(0, end);
}

}  // namespace qunguan
