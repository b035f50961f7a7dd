#include "filter/link_detector.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace qunguan {
namespace {

// Stands in the folded text for a character that can be no part of a host name.
constexpr char kNotHost = ' ';

#include "filter/top_level_domains.inc"

bool is_host_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The content one byte per character: ASCII in lower case, two-byte characters through `fold`
// (kNotHost when it maps them to nothing). Host names are then runs of host bytes.
std::string fold_content(std::string_view content, CharacterFold fold) {
  std::string folded;
  folded.reserve(content.size());
  for (std::size_t pos = 0; pos < content.size();) {
    if (is_lead_byte(content[pos]) && pos + 1 < content.size()) {
      const char mapped = fold == nullptr ? 0 : fold(content.substr(pos, 2));
      folded.push_back(mapped == 0 ? kNotHost : lower_ascii(mapped));
      pos += 2;
    } else {
      folded.push_back(lower_ascii(content[pos]));
      pos += 1;
    }
  }
  return folded;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A host name of a bare link: at least two labels, none empty, the last a top-level domain.
bool is_bare_link(std::string_view host) {
  const std::size_t last_dot = host.rfind('.');
  if (last_dot == std::string_view::npos) return false;
  if (host.find("..") != std::string_view::npos) return false;
  return is_top_level_domain(host.substr(last_dot + 1));
}

}  // namespace

char fold_full_width_for_links(std::string_view character) {
  if (character.size() != 2) return 0;
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  if (lead == 0xA3) {
    if (trail >= 0xC1 && trail <= 0xDA) return static_cast<char>('a' + (trail - 0xC1));
    if (trail >= 0xE1 && trail <= 0xFA) return static_cast<char>('a' + (trail - 0xE1));
    if (trail >= 0xB0 && trail <= 0xB9) return static_cast<char>('0' + (trail - 0xB0));
    if (trail == 0xAE) return '.';  // "．"
    if (trail == 0xAD) return '-';  // "－"
  }
  if (lead == 0xA1 && trail == 0xA3) return '.';  // "。"
  return 0;
}

std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold) {
  const std::string folded = fold_content(content, fold);
  const std::string_view text(folded);
  std::vector<GbkText> hosts;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!is_host_byte(text[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < text.size() && is_host_byte(text[end])) ++end;
    std::string_view run = text.substr(pos, end - pos);
    const std::string_view before = text.substr(0, pos);
    pos = end;

    while (!run.empty() && run.front() == '.') run.remove_prefix(1);
    while (!run.empty() && run.back() == '.') run.remove_suffix(1);
    if (run.find_first_not_of(".-") == std::string_view::npos) continue;

    const bool after_scheme = ends_with(before, "http://") || ends_with(before, "https://");
    const bool www = run.size() > 4 && run.substr(0, 4) == "www.";
    if (after_scheme || www || is_bare_link(run)) hosts.push_back(make_text(run));
  }
  return hosts;
}

bool host_within_domain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host == domain) return true;
  return host.size() > domain.size() && ends_with(host, domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool is_top_level_domain(std::string_view label) {
  return std::binary_search(std::begin(kTopLevelDomains), std::end(kTopLevelDomains), label);
}

}  // namespace qunguan
