#include "filter/link_detector.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii_trim.h"

namespace qunguan {
namespace {

#include "filter/top_level_domains.inc"

// What one character of a message is to the link detector.
enum class Kind : std::uint8_t {
  kNameAscii,  // an ASCII letter, digit or "-" (or a character that the fold reads as one)
  kHan,        // a Chinese character: part of a Chinese label
  kDot,        // the ASCII full stop "."
  kLookAlike,  // "·" "﹒", and whatever the fold reads as "." ("．" "。" in the loose mode)
  kSpace,      // an ASCII space or tab
  kOpen,       // "[" "(" "{" "【" "（"
  kClose,      // "]" ")" "}" "】" "）"
  kOther,
};

// One character: where it lies in the message, what it is, and for the ASCII ones the byte it
// stands for in a host name (lower case), with whether it was written as a capital letter.
struct Unit {
  std::size_t begin;
  std::uint8_t size;
  Kind kind;
  char ascii;    // lower-case ASCII form, or 0
  bool capital;  // written as an ASCII capital letter
  bool dot_han;  // "丶" or "点": a Chinese character that stands for a dot between ASCII labels
};

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_name_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// True for a two-byte GBK character in one of the code page's regions of Chinese characters.
bool is_han(unsigned char lead, unsigned char trail) {
  if (lead >= 0x81 && lead <= 0xA0) return trail >= 0x40 && trail != 0x7F;
  if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) return true;
  return lead >= 0xAA && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F;
}

Unit classify_double(std::string_view character, CharacterFold fold) {
  Unit unit{0, 2, Kind::kOther, 0, false, false};
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  const char mapped = fold == nullptr ? 0 : lower_ascii(fold(character));
  if (mapped == '.') {
    unit.kind = Kind::kLookAlike;
  } else if (mapped != 0 && is_name_ascii(mapped)) {
    unit.kind = Kind::kNameAscii;
    unit.ascii = mapped;
  } else if (character == "\xA1\xA4" || character == "\xA9\x71") {  // "·" "﹒"
    unit.kind = Kind::kLookAlike;
  } else if (character == "\xA1\xBE" || character == "\xA3\xA8") {  // "【" "（"
    unit.kind = Kind::kOpen;
  } else if (character == "\xA1\xBF" || character == "\xA3\xA9") {  // "】" "）"
    unit.kind = Kind::kClose;
  } else if (is_han(lead, trail)) {
    unit.kind = Kind::kHan;
    unit.dot_han = character == "\xD8\xBC" || character == "\xB5\xE3";  // "丶" "点"
  }
  return unit;
}

Unit classify_single(char c) {
  Unit unit{0, 1, Kind::kOther, 0, false, false};
  const char lower = lower_ascii(c);
  if (is_name_ascii(lower)) {
    unit.kind = Kind::kNameAscii;
    unit.ascii = lower;
    unit.capital = lower != c;
  } else if (c == '.') {
    unit.kind = Kind::kDot;
  } else if (c == ' ' || c == '\t') {
    unit.kind = Kind::kSpace;
  } else if (c == '[' || c == '(' || c == '{') {
    unit.kind = Kind::kOpen;
  } else if (c == ']' || c == ')' || c == '}') {
    unit.kind = Kind::kClose;
  }
  if (unit.ascii == 0 && c > 0 && c < 0x7F) unit.ascii = lower;
  return unit;
}

// The message one unit per character, stepping over two-byte characters whole, so that no byte
// inside one is ever read as ASCII.
std::vector<Unit> read_units(std::string_view content, CharacterFold fold) {
  std::vector<Unit> units;
  units.reserve(content.size());
  for (std::size_t pos = 0; pos < content.size();) {
    Unit unit = is_lead_byte(content[pos]) && pos + 1 < content.size()
                    ? classify_double(content.substr(pos, 2), fold)
                    : classify_single(content[pos]);
    unit.begin = pos;
    pos += unit.size;
    units.push_back(unit);
  }
  return units;
}

// A label: units [begin, end) of one script.
struct Label {
  std::size_t begin;
  std::size_t end;
  bool han;
};

bool is_label_start(const Unit& unit) {
  return unit.kind == Kind::kNameAscii || unit.kind == Kind::kHan;
}

Label read_label(const std::vector<Unit>& units, std::size_t pos) {
  const bool han = units[pos].kind == Kind::kHan;
  std::size_t end = pos;
  while (end < units.size() && units[end].kind == units[pos].kind) ++end;
  return Label{pos, end, han};
}

bool is_dot_between_ascii(const Unit& unit) {
  return unit.kind == Kind::kDot || unit.kind == Kind::kLookAlike || unit.dot_han;
}

// The start of the label that a dot at `pos` leads to, or npos. A plain "." joins any two labels.
// Between ASCII labels the dot may also be one of "· ﹒ 丶 点" (and "．" "。" in the loose mode),
// in brackets ("[.]", "(点)"), with spaces before and after it. A Chinese label joins its
// neighbours with a plain "." only: in Chinese writing the others stand between words.
std::size_t next_label(const std::vector<Unit>& units, std::size_t pos, bool after_han) {
  constexpr std::size_t kNone = std::string_view::npos;
  if (pos + 1 < units.size() && units[pos].kind == Kind::kDot &&
      (units[pos + 1].kind == Kind::kHan || (after_han && is_label_start(units[pos + 1])))) {
    return pos + 1;
  }
  if (after_han) return kNone;
  std::size_t at = pos;
  while (at < units.size() && units[at].kind == Kind::kSpace) ++at;
  if (at >= units.size()) return kNone;
  if (is_dot_between_ascii(units[at])) {
    at += 1;
  } else if (units[at].kind == Kind::kOpen && at + 2 < units.size() &&
             is_dot_between_ascii(units[at + 1]) && units[at + 2].kind == Kind::kClose) {
    at += 3;
  } else {
    return kNone;
  }
  while (at < units.size() && units[at].kind == Kind::kSpace) ++at;
  return at < units.size() && units[at].kind == Kind::kNameAscii ? at : kNone;
}

// The label's text in a host name: ASCII in lower case, Chinese characters as written.
void append_label(std::string& host, std::string_view content, const std::vector<Unit>& units,
                  const Label& label) {
  for (std::size_t i = label.begin; i < label.end; ++i) {
    if (label.han) {
      host.append(content.substr(units[i].begin, units[i].size));
    } else {
      host.push_back(units[i].ascii);
    }
  }
}

bool contains(const std::string_view* begin, const std::string_view* end, std::string_view key) {
  return std::binary_search(begin, end, key);
}

bool is_chinese_top_level_domain(std::string_view label) {
  return contains(std::begin(kChineseTopLevelDomains), std::end(kChineseTopLevelDomains), label);
}

bool is_word_like_top_level_domain(std::string_view label) {
  return contains(std::begin(kWordLikeTopLevelDomains), std::end(kWordLikeTopLevelDomains), label);
}

// True when the units just before `pos` spell "http://" or "https://" (letters in any case).
bool after_scheme(const std::vector<Unit>& units, std::size_t pos) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (pos < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i) {
      same = units[pos - scheme.size() + i].ascii == scheme[i];
    }
    if (same) return true;
  }
  return false;
}

// Four labels of one to three digits, each at most 255.
bool is_ip_address(const std::vector<Unit>& units, const std::vector<Label>& labels) {
  if (labels.size() != 4) return false;
  for (const Label& label : labels) {
    if (label.han || label.end - label.begin > 3) return false;
    int value = 0;
    for (std::size_t i = label.begin; i < label.end; ++i) {
      const char c = units[i].ascii;
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
  }
  return true;
}

// How a name ends: followed by a path ("/"), or by a port (":" and a digit).
struct Ending {
  bool path;
  bool port;
};

Ending ending_after(const std::vector<Unit>& units, std::size_t pos) {
  Ending ending{false, false};
  if (pos < units.size() && units[pos].ascii == '/' && units[pos].size == 1) ending.path = true;
  if (pos + 1 < units.size() && units[pos].ascii == ':' && units[pos].size == 1 &&
      units[pos + 1].ascii >= '0' && units[pos + 1].ascii <= '9' && units[pos + 1].size == 1) {
    ending.port = true;
  }
  return ending;
}

// Whether a name found without "http://", "https://" or "www." is a link. Its last label must be
// a top-level domain. With a path after it, that is enough. Standing alone it must also read as
// a link rather than as a file name or words: no capital letter after its first label ("Mr.Li",
// "ASP.NET"), and a last label that is no English word or file-name extension ("readme.md",
// "okay.so") unless it is one of the generic domains of before ("com", "net", "org", ...).
bool is_bare_link(const std::vector<Unit>& units, const std::vector<Label>& labels,
                  std::string_view last, const Ending& ending) {
  if (labels.size() < 2) return false;
  const bool chinese = labels.back().han;
  if (chinese ? !is_chinese_top_level_domain(last) : !is_top_level_domain(last)) return false;
  if (ending.path) return true;
  for (std::size_t l = 1; l < labels.size(); ++l) {
    for (std::size_t i = labels[l].begin; i < labels[l].end; ++i) {
      if (units[i].capital) return false;
    }
  }
  return chinese || !is_word_like_top_level_domain(last);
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
  const std::vector<Unit> units = read_units(content, fold);
  std::vector<GbkText> hosts;
  std::vector<Label> labels;
  for (std::size_t pos = 0; pos < units.size();) {
    if (!is_label_start(units[pos])) {
      ++pos;
      continue;
    }
    // The name: labels joined by dots. Chinese labels lead it, or close it as its top-level
    // domain; a Chinese label after an ASCII one that is no top-level domain ends it before
    // the dot ("abc.com.很好" is "abc.com").
    labels.assign(1, read_label(units, pos));
    std::string last;
    for (;;) {
      const Label previous = labels.back();
      const std::size_t next = next_label(units, previous.end, previous.han);
      if (next == std::string_view::npos) break;
      const Label label = read_label(units, next);
      const bool closing = label.han && !previous.han;
      if (closing) {
        std::string text;
        append_label(text, content, units, label);
        if (!is_chinese_top_level_domain(text)) break;
      }
      labels.push_back(label);
      if (closing) break;
    }
    pos = labels.back().end;

    std::string host;
    for (const Label& label : labels) {
      if (!host.empty()) host.push_back('.');
      last.clear();
      append_label(last, content, units, label);
      host += last;
    }
    if (host.find_first_not_of(".-") == std::string::npos) continue;

    const Ending ending = ending_after(units, pos);
    const bool scheme = after_scheme(units, labels.front().begin);
    const bool www = labels.size() > 1 && host.compare(0, 4, "www.") == 0;
    const bool ip = is_ip_address(units, labels) && (ending.path || ending.port);
    if (scheme || www || ip || is_bare_link(units, labels, last, ending)) {
      hosts.push_back(make_text(host));
    }
  }
  return hosts;
}

bool host_within_domain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host == domain) return true;
  return host.size() > domain.size() && host.substr(host.size() - domain.size()) == domain &&
         host[host.size() - domain.size() - 1] == '.';
}

std::optional<GbkText> parse_link_domain(std::string_view item) {
  item = trim_ascii_space(item);
  GbkText domain;
  bool dots = false;
  enum class Script { kNone, kAscii, kHan } label = Script::kNone;
  for (std::size_t pos = 0; pos < item.size();) {
    if (is_lead_byte(item[pos])) {
      if (pos + 1 >= item.size() || !is_han(static_cast<unsigned char>(item[pos]),
                                            static_cast<unsigned char>(item[pos + 1]))) {
        return std::nullopt;
      }
      if (label == Script::kAscii) return std::nullopt;
      label = Script::kHan;
      domain.append(item.substr(pos, 2));
      pos += 2;
      continue;
    }
    const char c = lower_ascii(item[pos++]);
    if (c == '.') {
      if (label == Script::kNone) return std::nullopt;
      label = Script::kNone;
      dots = true;
    } else if (is_name_ascii(c)) {
      if (label == Script::kHan) return std::nullopt;
      label = Script::kAscii;
    } else {
      return std::nullopt;
    }
    domain.push_back(c);
  }
  if (!dots || label == Script::kNone) return std::nullopt;
  return domain;
}

bool is_top_level_domain(std::string_view label) {
  return std::binary_search(std::begin(kTopLevelDomains), std::end(kTopLevelDomains), label);
}

}  // namespace qunguan
