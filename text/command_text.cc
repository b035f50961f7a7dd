#include "text/command_text.h"

#include <algorithm>

#include "text/ascii_trim.h"
#include "text/primitives.h"

namespace qunguan {

bool holds_command(std::string_view content, std::string_view word, int fields) {
  if (trim_ascii_space(content).substr(0, word.size()) == word) return true;
  const std::optional<std::string_view> rest = text_after(content, word);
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

std::optional<int> small_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  text.remove_prefix(first);
  if (text.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace qunguan
