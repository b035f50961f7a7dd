/*
 * Implements the text primitives, each building a fresh GbkText or int from std::string_view
 * input. txt_find, txt_replace and txt_split step by char_width from their first scanned byte, so
 * a match counts only at a character start; stretch_equal does the comparing and folds ASCII
 * letters on every byte when asked. txt_to_int and txt_to_int_saturating share leading_integer,
 * which reads digits only after normalise_full_width has turned full-width digits, signs and
 * spaces into ASCII.
 */
#include "text/primitives.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qunguan {
namespace {

int char_width(char c) { return is_lead_byte(c) ? 2 : 1; }

bool letters_equal(unsigned char a, unsigned char b) {
  if (a == b) return true;
  // Only A-Z pairs with a-z: 0x41 matches 0x61. Every byte of 0x80 or above is equal only to
  // itself.
  if (a >= 'A' && a <= 'Z') return b == a + 0x20;
  if (b >= 'A' && b <= 'Z') return a == b + 0x20;
  return false;
}

// Precondition: a has at least b.size() readable bytes; every caller checks the remaining length
// first.
bool stretch_equal(const char* a, std::string_view b, bool fold) {
  if (!fold) return std::memcmp(a, b.data(), b.size()) == 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!letters_equal(static_cast<unsigned char>(a[i]), static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Rewrites the full-width forms that txt_to_int reads as their ASCII counterparts.
GbkText normalise_full_width(std::string_view text) {
  GbkText out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A last lead byte with no second byte is copied alone, so the trail is never read past the
    // end.
    if (!is_lead_byte(text[i]) || i + 1 >= text.size()) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      // The A3 row shifts down by 0x80 onto ASCII: trail 0xB1 becomes 0x31, the digit 1.
      out.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');
    } else if (lead == 0xA1 && trail == 0xAB) {
      out.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out.push_back('*');
    } else {
      out.append(text.substr(i, 2));
    }
    i += 2;
  }
  return out;
}

}  // namespace

GbkText txt_join(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  GbkText out;
  out.reserve(total);
  for (std::string_view part : parts) out.append(part);
  return out;
}

int txt_len(std::string_view text) { return static_cast<int>(text.size()); }

int txt_compare(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char>::compare compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int txt_find(std::string_view text, std::string_view sub, int start, bool ignore_case) {
  const long long n = static_cast<long long>(text.size());
  const long long first = start < 1 ? 1 : start;
  // Signed 64-bit arithmetic keeps a large start from wrapping; a start past the last byte
  // searches nothing, so even an empty sub gives -1.
  if (first - 1 >= n) return -1;
  if (sub.empty()) return 1;
  if (!ignore_case) {
    // The library's search finds the bytes; a find inside a character (at its trail byte) does
    // not count, and the search goes on from the next character start.
    std::size_t pos = static_cast<std::size_t>(first - 1);
    for (;;) {
      const std::size_t found = text.find(sub, pos);
      if (found == std::string_view::npos) return -1;
      while (pos < found) pos += char_width(text[pos]);
      if (pos == found) return static_cast<int>(found + 1);
    }
  }
  const long long m = static_cast<long long>(sub.size());
  long long pos = first - 1;
  // Requiring m bytes left keeps stretch_equal inside the text; being signed, n - pos goes
  // negative rather than wrapping when a last lead byte steps pos past n.
  while (n - pos >= m) {
    if (stretch_equal(text.data() + pos, sub, ignore_case)) return static_cast<int>(pos + 1);
    pos += char_width(text[pos]);
  }
  return -1;
}

GbkText txt_replace(std::string_view text, std::string_view sub, std::string_view by, int start,
                    int count, bool match_case) {
  const long long n = static_cast<long long>(text.size());
  const long long first = start < 1 ? 1 : start;
  if (text.empty() || sub.empty() || count == 0 || first - 1 >= n) return make_text(text);

  const long long m = static_cast<long long>(sub.size());
  GbkText out;
  out.reserve(text.size());
  // Bytes before start are copied unscanned.
  out.append(text.substr(0, first - 1));
  long long pos = first - 1;
  int replaced = 0;
  while (n - pos >= m) {
    if (stretch_equal(text.data() + pos, sub, !match_case)) {
      out.append(by);
      // Jumping over the whole match keeps replacements from overlapping and keeps `by` out of the
      // scan: 'aaa', 'aa' to 'b' gives 'ba'.
      pos += m;
      ++replaced;
      if (count > 0 && replaced == count) break;
    } else {
      // A last lead byte with no second byte is copied as one byte, so the copy stops at n.
      const long long width = char_width(text[pos]) <= n - pos ? char_width(text[pos]) : n - pos;
      out.append(text.substr(pos, width));
      pos += width;
    }
  }
  // Once count is reached, or fewer than m bytes remain, the rest is copied unchanged.
  if (pos < n) out.append(text.substr(pos));
  return out;
}

TextArray txt_split(std::string_view text, std::string_view separator, std::optional<int> max) {
  TextArray members;
  if (max && *max < 1) return members;
  if (text.empty()) return members;
  if (separator.empty()) {
    members.push_back(make_text(text));
    return members;
  }
  const std::size_t n = text.size();
  const std::size_t m = separator.size();
  std::size_t member_start = 0;
  std::size_t pos = 0;
  int cuts = 0;
  while (pos < n) {
    if (n - pos >= m && text.compare(pos, m, separator) == 0) {
      members.push_back(make_text(text.substr(member_start, pos - member_start)));
      pos += m;
      member_start = pos;
      // Reaching max cuts drops everything after the last separator: 'a,b,c' with max 2 gives 'a',
      // 'b'.
      if (max && ++cuts == *max) return members;
    } else {
      pos += char_width(text[pos]);
    }
  }
  // A separator at the very end leaves member_start == n, so no empty member follows it.
  if (member_start < n) members.push_back(make_text(text.substr(member_start)));
  return members;
}

GbkText txt_slice(std::string_view text, int start, int count) {
  const long long n = static_cast<long long>(text.size());
  // substr clamps count at the end of the text, so 'abcdef' from 2 with count 10 gives 'bcdef'.
  if (start < 1 || start > n || count <= 0) return GbkText();
  return make_text(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

namespace {

// The sign and the digits that txt_to_int reads: the value in 64 bits, stopped growing once it
// passes 2^32 (which no int reaches either way).
struct LeadingInteger {
  bool negative;
  std::uint64_t magnitude;  // the digits, at most 2^32
  std::uint32_t low;        // the digits modulo 2^32
};

LeadingInteger leading_integer(std::string_view text) {
  const GbkText plain = normalise_full_width(text);
  std::size_t i = 0;
  while (i < plain.size() && (plain[i] == ' ' || (plain[i] >= '\t' && plain[i] <= '\r'))) ++i;
  LeadingInteger number{false, 0, 0};
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) {
    number.negative = plain[i] == '-';
    ++i;
  }
  constexpr std::uint64_t kCap = std::uint64_t{1} << 32;
  while (i < plain.size() && plain[i] >= '0' && plain[i] <= '9') {
    const auto digit = static_cast<std::uint32_t>(plain[i] - '0');
    number.low = number.low * 10u + digit;  // wraps modulo 2^32 by design
    // Capping at 2^32 keeps magnitude * 10 + digit well inside 64 bits, however many digits
    // follow; '4294967297' gives low 1 and magnitude 2^32.
    number.magnitude = std::min(number.magnitude * 10 + digit, kCap);
    ++i;
  }
  return number;
}

}  // namespace

int txt_to_int(std::string_view text) {
  const LeadingInteger number = leading_integer(text);
  // Negation and reading as int32 both work modulo 2^32: '-3' gives 0xFFFFFFFD, read as -3;
  // '2147483648' gives 0x80000000, read as the lowest int.
  const std::uint32_t value = number.negative ? 0u - number.low : number.low;
  return static_cast<int>(static_cast<std::int32_t>(value));
}

int txt_to_int_saturating(std::string_view text) {
  const LeadingInteger number = leading_integer(text);
  constexpr std::uint64_t kLargest = 2147483647u;
  if (number.negative) {
    // A magnitude of exactly 2^31 lands here too and gives the lowest int, written as -2147483647
    // - 1 because 2147483648 does not fit an int.
    if (number.magnitude > kLargest) return -2147483647 - 1;
    // The magnitude is at most 2147483647 here, so the cast and the negation fit.
    return -static_cast<int>(number.magnitude);
  }
  return static_cast<int>(std::min(number.magnitude, kLargest));
}

GbkText num_to_txt(double number) {
  char buffer[64];
  const int written = std::snprintf(buffer, sizeof buffer, "%.13g", number);
  // A negative return from snprintf (an encoding error) gives the empty text instead of a bad
  // length.
  return make_text(std::string_view(buffer, written > 0 ? static_cast<std::size_t>(written) : 0));
}

GbkText num_to_txt(int number) {
  char buffer[16];
  const int written = std::snprintf(buffer, sizeof buffer, "%d", number);
  // Sixteen bytes hold the longest int, '-2147483648', and its terminating NUL.
  return make_text(std::string_view(buffer, static_cast<std::size_t>(written)));
}

GbkText bytes_to_txt(std::string_view bytes) {
  // With no zero byte, find returns npos and substr keeps the whole view.
  return make_text(bytes.substr(0, bytes.find('\0')));
}

}  // namespace qunguan
