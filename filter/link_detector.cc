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

// One character: its size in bytes, what it is, and for the ASCII ones the byte it stands for
// in a host name (lower case), with whether it was written as a capital letter.
struct Unit {
  std::size_t size;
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
  Unit unit{2, Kind::kOther, 0, false, false};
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
  Unit unit{1, Kind::kOther, 0, false, false};
  const char lower = lower_ascii(c);
  if (is_name_ascii(lower)) {
    unit.kind = Kind::kNameAscii;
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
  if (c > 0 && c < 0x7F) unit.ascii = lower;
  return unit;
}

// Reads a message character by character, a two-byte character whole, so that no byte inside
// one is ever read as ASCII. Every position handed to it is the start of a character.
class Characters {
 public:
  Characters(std::string_view content, CharacterFold fold) : content_(content), fold_(fold) {}

  std::size_t size() const { return content_.size(); }
  std::string_view bytes(std::size_t begin, std::size_t end) const {
    return content_.substr(begin, end - begin);
  }

  // The character at `pos`; past the end, one of kind kOther and size 0.
  Unit at(std::size_t pos) const {
    if (pos >= content_.size()) return Unit{0, Kind::kOther, 0, false, false};
    if (is_lead_byte(content_[pos]) && pos + 1 < content_.size()) {
      return classify_double(content_.substr(pos, 2), fold_);
    }
    return classify_single(content_[pos]);
  }

 private:
  std::string_view content_;
  CharacterFold fold_;
};

// A label: the bytes [begin, end) of a run of characters of one script.
struct Label {
  std::size_t begin;
  std::size_t end;
  bool han;
};

bool is_label_start(const Unit& unit) {
  return unit.kind == Kind::kNameAscii || unit.kind == Kind::kHan;
}

Label read_label(const Characters& text, std::size_t pos) {
  const Kind kind = text.at(pos).kind;
  std::size_t end = pos;
  for (Unit unit = text.at(end); unit.size != 0 && unit.kind == kind; unit = text.at(end)) {
    end += unit.size;
  }
  return Label{pos, end, kind == Kind::kHan};
}

bool is_dot_between_ascii(const Unit& unit) {
  return unit.kind == Kind::kDot || unit.kind == Kind::kLookAlike || unit.dot_han;
}

std::size_t skip_spaces(const Characters& text, std::size_t pos) {
  while (text.at(pos).kind == Kind::kSpace) pos += 1;
  return pos;
}

// The start of the label that a dot at `pos` leads to, or npos. A plain "." joins any two labels.
// Between ASCII labels the dot may also be one of "· ﹒ 丶 点" (and "．" "。" in the loose mode),
// in brackets ("[.]", "(点)"), with spaces before and after it. A Chinese label joins its
// neighbours with a plain "." only: in Chinese writing the others stand between words.
std::size_t next_label(const Characters& text, std::size_t pos, bool after_han) {
  constexpr std::size_t kNone = std::string_view::npos;
  const Unit first = text.at(pos);
  if (first.kind == Kind::kDot) {
    const Unit next = text.at(pos + 1);
    if (next.kind == Kind::kHan || (after_han && is_label_start(next))) return pos + 1;
  }
  if (after_han) return kNone;
  std::size_t at = skip_spaces(text, pos);
  const Unit dot = text.at(at);
  if (is_dot_between_ascii(dot)) {
    at += dot.size;
  } else if (dot.kind == Kind::kOpen) {
    const Unit inner = text.at(at + dot.size);
    if (!is_dot_between_ascii(inner)) return kNone;
    const Unit close = text.at(at + dot.size + inner.size);
    if (close.kind != Kind::kClose) return kNone;
    at += dot.size + inner.size + close.size;
  } else {
    return kNone;
  }
  at = skip_spaces(text, at);
  return text.at(at).kind == Kind::kNameAscii ? at : kNone;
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

// A name read from the message: its labels joined by ".", ASCII in lower case, Chinese
// characters as written, with what the rules ask of it.
class Name {
 public:
  void add(const Characters& text, const Label& label) {
    if (labels_ > 0) host_.push_back('.');
    last_ = host_.size();
    if (label.han) {
      host_.append(text.bytes(label.begin, label.end));
    } else {
      int value = 0;
      for (std::size_t pos = label.begin; pos < label.end;) {
        const Unit unit = text.at(pos);
        host_.push_back(unit.ascii);
        capital_after_first_ = capital_after_first_ || (labels_ > 0 && unit.capital);
        const bool digit = unit.size == 1 && unit.ascii >= '0' && unit.ascii <= '9';
        value = digit ? value * 10 + (unit.ascii - '0') : 256;
        if (value > 255) value = 256;
        pos += unit.size;
      }
      ip_parts_ = ip_parts_ && value <= 255 && label.end - label.begin <= 3;
    }
    ip_parts_ = ip_parts_ && !label.han;
    first_han_ = labels_ == 0 ? label.han : first_han_;
    last_han_ = label.han;
    ++labels_;
  }

  const std::string& host() const { return host_; }
  std::string_view last() const { return std::string_view(host_).substr(last_); }
  std::size_t labels() const { return labels_; }
  bool last_han() const { return last_han_; }
  bool capital_after_first() const { return capital_after_first_; }
  // Four labels of one to three digits, each at most 255.
  bool is_ip_address() const { return labels_ == 4 && ip_parts_; }
  bool starts_with_www() const {
    return labels_ > 1 && !first_han_ && host_.compare(0, 4, "www.") == 0;
  }

 private:
  std::string host_;
  std::size_t last_ = 0;
  std::size_t labels_ = 0;
  bool first_han_ = false;
  bool last_han_ = false;
  bool capital_after_first_ = false;
  bool ip_parts_ = true;
};

// How a name ends: followed by a path ("/"), or by a port (":" and a digit).
struct Ending {
  bool path;
  bool port;
};

Ending ending_after(const Characters& text, std::size_t pos) {
  const Unit next = text.at(pos);
  const Unit after = text.at(pos + next.size);
  const bool port = next.size == 1 && next.ascii == ':' && after.size == 1 && after.ascii >= '0' &&
                    after.ascii <= '9';
  return Ending{next.size == 1 && next.ascii == '/', port};
}

// The ASCII forms of the last characters passed, to tell whether a name follows "http://" or
// "https://" (letters in any case, and in the loose mode in full width).
class RecentCharacters {
 public:
  void pass(const Unit& unit) {
    std::copy(recent_ + 1, recent_ + kKept, recent_);
    recent_[kKept - 1] = unit.ascii == 0 ? ' ' : unit.ascii;
  }
  bool end_with_scheme() const {
    const std::string_view recent(recent_, kKept);
    return recent.substr(kKept - 7) == "http://" || recent == "https://";
  }

 private:
  static constexpr std::size_t kKept = 8;
  char recent_[kKept] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// Whether a name found without "http://", "https://" or "www." is a link. Its last label must be
// a top-level domain. With a path after it, that is enough. Standing alone it must also read as
// a link rather than as a file name or words: no capital letter after its first label ("Mr.Li",
// "ASP.NET"), and a last label that is no English word or file-name extension ("readme.md",
// "okay.so") unless it is one of the generic domains of before ("com", "net", "org", ...).
bool is_bare_link(const Name& name, const Ending& ending) {
  if (name.labels() < 2) return false;
  const bool chinese = name.last_han();
  if (chinese ? !is_chinese_top_level_domain(name.last()) : !is_top_level_domain(name.last())) {
    return false;
  }
  if (ending.path) return true;
  if (name.capital_after_first()) return false;
  return chinese || !is_word_like_top_level_domain(name.last());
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
  const Characters text(content, fold);
  RecentCharacters recent;
  std::vector<GbkText> hosts;
  for (std::size_t pos = 0; pos < text.size();) {
    const Unit unit = text.at(pos);
    if (!is_label_start(unit)) {
      recent.pass(unit);
      pos += unit.size;
      continue;
    }
    // The name: labels joined by dots. Chinese labels lead it, or close it as its top-level
    // domain; a Chinese label after an ASCII one that is no top-level domain ends it before
    // the dot ("abc.com.很好" is "abc.com").
    const bool scheme = recent.end_with_scheme();
    Name name;
    Label label = read_label(text, pos);
    name.add(text, label);
    for (;;) {
      const std::size_t next = next_label(text, label.end, label.han);
      if (next == std::string_view::npos) break;
      const Label following = read_label(text, next);
      const bool closing = following.han && !label.han;
      if (closing && !is_chinese_top_level_domain(text.bytes(following.begin, following.end))) {
        break;
      }
      name.add(text, following);
      label = following;
      if (closing) break;
    }
    for (; pos < label.end; pos += text.at(pos).size) recent.pass(text.at(pos));

    const std::string& host = name.host();
    if (host.find_first_not_of(".-") == std::string::npos) continue;
    const Ending ending = ending_after(text, pos);
    const bool ip = name.is_ip_address() && (ending.path || ending.port);
    if (scheme || name.starts_with_www() || ip || is_bare_link(name, ending)) {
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
