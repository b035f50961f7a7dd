#include "tool/profile_scan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "text/gbk_text.h"

namespace hostsim {
namespace {

using qunguan::is_lead_byte;

std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A section or key name as profile_names_equal compares it: ASCII letters folded, two-byte
// characters as they are. Equal names give equal texts, so names can be looked up in a hash set.
std::string folded(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (is_lead_byte(out[i])) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] + ('a' - 'A'));
    }
  }
  return out;
}

// The position of the last "]" that starts a character in the text, or npos.
std::size_t last_closing_bracket(std::string_view text) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += is_lead_byte(text[i]) ? 2 : 1) {
    if (text[i] == ']') found = i;
  }
  return found;
}

// The value of a key line as a read returns it.
std::string_view read_value(std::string_view raw) {
  std::string_view value = up_to_nul(trim(raw));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

Scan scan(std::string_view text) {
  Scan result;
  std::unordered_set<std::string> section_names;
  std::unordered_set<std::string> key_names;  // of the last first section
  int number = 0;
  while (!text.empty()) {
    // Two memchr passes instead of one loop over bytes: a line may be megabytes long.
    std::size_t end = text.find('\n');
    if (const void* cr = std::memchr(text.data(), '\r', std::min(end, text.size()));
        cr != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
    }
    std::string_view line = text.substr(0, end);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
        text[next] == '\n') {
      ++next;
    }
    text.remove_prefix(next);
    ++number;
    line = trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t bracket = last_closing_bracket(line.substr(1));
      if (bracket != std::string_view::npos) {
        const std::string_view name = up_to_nul(trim(line.substr(1, bracket)));
        const bool first = section_names.insert(folded(name)).second;
        if (first) key_names.clear();
        result.sections.push_back(SectionLines{number, name, first, {}});
        continue;
      }
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) result.unreadable_lines.push_back(number);
    if (result.sections.empty()) {
      if (equals != std::string_view::npos) result.keys_outside_sections.push_back(number);
      continue;
    }
    SectionLines& section = result.sections.back();
    if (!section.first) continue;
    // A line without "=" still names a key for the module's reads, which then find it empty.
    const bool has_equals = equals != std::string_view::npos;
    const std::string_view name = up_to_nul(trim(line.substr(0, equals)));
    const std::string_view value = has_equals ? read_value(line.substr(equals + 1)) : "";
    const bool first = key_names.insert(folded(name)).second;
    section.keys.push_back(KeyLine{number, name, value, has_equals, first});
  }
  return result;
}

bool is_valid_utf8(std::string_view text, bool& has_multibyte) {
  has_multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t width = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
    if (width == 0 || i + width > text.size()) return false;
    for (std::size_t k = 1; k < width; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    if (width > 1) has_multibyte = true;
    i += width;
  }
  return true;
}

}  // namespace hostsim
