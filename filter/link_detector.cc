#include "filter/link_detector.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "filter/link_characters.h"
#include "text/ascii_trim.h"

namespace qunguan {
namespace {

#include "filter/top_level_domains.inc"

// A label: the bytes [begin, end) of a run of characters of one script.
struct Label {
  std::size_t begin;
  std::size_t end;
  bool han;
};

bool is_label_start(const LinkCharacter& unit) {
  return unit.kind == LinkCharacterKind::kNameAscii || unit.kind == LinkCharacterKind::kHan;
}

Label read_label(const LinkText& text, std::size_t pos) {
  const LinkCharacterKind kind = text.at(pos).kind;
  std::size_t end = pos;
  for (LinkCharacter unit = text.at(end); unit.size != 0 && unit.kind == kind;
       unit = text.at(end)) {
    end += unit.size;
  }
  return Label{pos, end, kind == LinkCharacterKind::kHan};
}

bool is_dot_between_ascii(const LinkCharacter& unit) {
  return unit.kind == LinkCharacterKind::kDot || unit.kind == LinkCharacterKind::kLookAlike ||
         unit.dot_han;
}

std::size_t skip_spaces(const LinkText& text, std::size_t pos) {
  while (text.at(pos).kind == LinkCharacterKind::kSpace) pos += 1;
  return pos;
}

// The start of the label that a dot at `pos` leads to, or npos. A plain "." joins any two labels.
// Between ASCII labels the dot may also be one of "· ﹒ 丶 点" (and "．" "。" in the loose mode),
// in brackets ("[.]", "(点)"), with spaces before and after it. A Chinese label joins its
// neighbours with a plain "." only: in Chinese writing the others stand between words.
std::size_t next_label(const LinkText& text, std::size_t pos, bool after_han) {
  constexpr std::size_t kNone = std::string_view::npos;
  const LinkCharacter first = text.at(pos);
  if (first.kind == LinkCharacterKind::kDot) {
    const LinkCharacter next = text.at(pos + 1);
    if (next.kind == LinkCharacterKind::kHan || (after_han && is_label_start(next))) return pos + 1;
  }
  if (after_han) return kNone;
  std::size_t at = skip_spaces(text, pos);
  const LinkCharacter dot = text.at(at);
  if (is_dot_between_ascii(dot)) {
    at += dot.size;
  } else if (dot.kind == LinkCharacterKind::kOpen) {
    const LinkCharacter inner = text.at(at + dot.size);
    if (!is_dot_between_ascii(inner)) return kNone;
    const LinkCharacter close = text.at(at + dot.size + inner.size);
    if (close.kind != LinkCharacterKind::kClose) return kNone;
    at += dot.size + inner.size + close.size;
  } else {
    return kNone;
  }
  at = skip_spaces(text, at);
  return text.at(at).kind == LinkCharacterKind::kNameAscii ? at : kNone;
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
  void add(const LinkText& text, const Label& label) {
    if (labels_ > 0) host_.push_back('.');
    last_ = host_.size();
    if (label.han) {
      host_.append(text.bytes(label.begin, label.end));
    } else {
      int value = 0;
      for (std::size_t pos = label.begin; pos < label.end;) {
        const LinkCharacter unit = text.at(pos);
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

Ending ending_after(const LinkText& text, std::size_t pos) {
  const LinkCharacter next = text.at(pos);
  const LinkCharacter after = text.at(pos + next.size);
  const bool port = next.size == 1 && next.ascii == ':' && after.size == 1 && after.ascii >= '0' &&
                    after.ascii <= '9';
  return Ending{next.size == 1 && next.ascii == '/', port};
}

// The ASCII forms of the last characters passed, to tell whether a name follows "http://" or
// "https://" (letters in any case, and in the loose mode in full width).
class RecentCharacters {
 public:
  void pass(const LinkCharacter& unit) {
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

std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold) {
  const LinkText text(content, fold);
  RecentCharacters recent;
  std::vector<GbkText> hosts;
  for (std::size_t pos = 0; pos < text.size();) {
    const LinkCharacter unit = text.at(pos);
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
      if (pos + 1 >= item.size() || !is_han_character(static_cast<unsigned char>(item[pos]),
                                                      static_cast<unsigned char>(item[pos + 1]))) {
        return std::nullopt;
      }
      if (label == Script::kAscii) return std::nullopt;
      label = Script::kHan;
      domain.append(item.substr(pos, 2));
      pos += 2;
      continue;
    }
    const char c = link_ascii_lower(item[pos++]);
    if (c == '.') {
      if (label == Script::kNone) return std::nullopt;
      label = Script::kNone;
      dots = true;
    } else if (is_link_name_ascii(c)) {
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
