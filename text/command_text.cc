/*
 * Parses administrator commands out of GBK message text: it finds a command word, splits its "#"
 * fields one at a time with next_field, and normalizes digits, signs and small numbers before they
 * are checked.
 */
#include "text/command_text.h"

#include <algorithm>
#include <string>

#include "text/ascii_trim.h"
#include "text/primitives.h"

namespace qunguan {

bool holds_command(std::string_view content, std::string_view word, int fields) {
  // A command at the start of the message counts whatever its fields, so a malformed one is still
  // handled as a command.
  if (trim_ascii_space(content).substr(0, word.size()) == word) return true;
  const std::optional<std::string_view> rest = text_after(content, word);
  // Counts every "#" after the word, well-formed fields or not: in "请设置#警告上限#5#" the rest
  // "警告上限#5#" holds 2.
  return rest && std::count(rest->begin(), rest->end(), '#') >= fields;
}

std::optional<std::string_view> text_after(std::string_view content, std::string_view word) {
  const int at = txt_find(content, word);
  if (at == -1) return std::nullopt;
  return content.substr(static_cast<std::size_t>(at - 1) + word.size());
}

std::optional<std::string_view> next_field(std::string_view& rest) {
  const std::size_t end = rest.find('#');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view field = trim_ascii_space(rest.substr(0, end));
  rest.remove_prefix(end + 1);
  return field;
}

bool is_qq_number(std::string_view text) {
  return !text.empty() && text.size() <= kQqNumberMaxDigits &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

GbkText with_ascii_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte with nothing after it is copied as a single byte.
    if (is_lead_byte(text[i]) && i + 1 < text.size()) {
      const unsigned char lead = static_cast<unsigned char>(text[i]);
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      // "０" to "９" are A3 B0 to A3 B9 in GBK.
      if (lead == 0xA3 && next >= 0xB0 && next <= 0xB9) {
        out += static_cast<char>('0' + (next - 0xB0));
      } else {
        out.append(text.substr(i, 2));
      }
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return make_text(out);
}

std::optional<ListSign> leading_sign(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    return ListSign{text.front(), 1};
  }
  static constexpr std::string_view kFullWidthPlus = "＋";
  static constexpr std::string_view kFullWidthMinus = "－";
  if (text.substr(0, kFullWidthPlus.size()) == kFullWidthPlus) {
    return ListSign{'+', kFullWidthPlus.size()};
  }
  if (text.substr(0, kFullWidthMinus.size()) == kFullWidthMinus) {
    return ListSign{'-', kFullWidthMinus.size()};
  }
  return std::nullopt;
}

std::optional<int> small_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // All zeros leave the last digit: for "000", min(npos, 2) = 2, so "0" remains and reads as 0.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  text.remove_prefix(first);
  // Nine digits at most, so the largest value, 999999999, still fits in an int.
  if (text.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace qunguan
