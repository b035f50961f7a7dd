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

// The size of the word "dot" at `pos`, in any letter case (in the loose mode in full width
// too), when no other letter or digit follows it; 0 for anything else.
std::size_t dot_word_size(const LinkText& text, std::size_t pos) {
  std::size_t at = pos;
  for (char letter : {'d', 'o', 't'}) {
    const LinkCharacter unit = text.at(at);
    if (unit.kind != LinkCharacterKind::kNameAscii || unit.ascii != letter) return 0;
    at += unit.size;
  }
  return text.at(at).kind == LinkCharacterKind::kNameAscii ? 0 : at - pos;
}

// Where the label after a dot starts, and whether the dot was hidden in brackets ("[.]",
// "(dot)"). `next` is npos when no label follows.
struct Join {
  std::size_t next;
  bool hidden;
};

// The label that a dot at `pos` leads to. A plain "." joins any two labels. Between ASCII labels
// the dot may also be one of "· ﹒ 丶 点" (and whatever the fold reads as ".": "。" "．" in the
// loose mode; in the exact mode they end a sentence between English words), in brackets
// ("[.]", "(点)", "[dot]"), with spaces before and after it, or the word "dot" between spaces. A
// Chinese label joins the next with a plain "." only (in Chinese writing the others stand
// between words), and with a full stop ("。" "．", in both modes) an ASCII label after it
// ("淘宝。com"), the name then read by the rules for names led by Chinese.
Join next_label(const LinkText& text, std::size_t pos, bool after_han) {
  constexpr Join kNone{std::string_view::npos, false};
  const LinkCharacter first = text.at(pos);
  if (first.kind == LinkCharacterKind::kDot) {
    const LinkCharacter next = text.at(pos + 1);
    if (next.kind == LinkCharacterKind::kHan || (after_han && is_label_start(next))) {
      return Join{pos + 1, false};
    }
  }
  if (after_han) {
    if (first.full_stop && text.at(pos + first.size).kind == LinkCharacterKind::kNameAscii) {
      return Join{pos + first.size, false};
    }
    return kNone;
  }
  std::size_t at = skip_spaces(text, pos);
  const bool spaced = at > pos;
  bool hidden = false;
  const LinkCharacter dot = text.at(at);
  if (is_dot_between_ascii(dot)) {
    at += dot.size;
  } else if (dot.kind == LinkCharacterKind::kOpen) {
    const LinkCharacter inner = text.at(at + dot.size);
    const std::size_t inner_size =
        is_dot_between_ascii(inner) ? inner.size : dot_word_size(text, at + dot.size);
    if (inner_size == 0) return kNone;
    const LinkCharacter close = text.at(at + dot.size + inner_size);
    if (close.kind != LinkCharacterKind::kClose) return kNone;
    at += dot.size + inner_size + close.size;
    hidden = true;
  } else if (const std::size_t word = spaced ? dot_word_size(text, at) : 0;
             word != 0 && text.at(at + word).kind == LinkCharacterKind::kSpace) {
    at += word;  // not hidden: "on the dot at noon" is a sentence, read by the rules for words
  } else {
    return kNone;
  }
  at = skip_spaces(text, at);
  if (text.at(at).kind != LinkCharacterKind::kNameAscii) return kNone;
  return Join{at, hidden};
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

bool is_generic_top_level_domain(std::string_view label) {
  return contains(std::begin(kGenericTopLevelDomains), std::end(kGenericTopLevelDomains), label);
}

// A name read from the message: its labels joined by ".", ASCII in lower case, Chinese
// characters as written, with what the rules ask of it.
class Name {
 public:
  void add(const LinkText& text, const Label& label, bool hidden_dot) {
    hidden_ = hidden_ || hidden_dot;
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
        const bool letter = unit.ascii >= 'a' && unit.ascii <= 'z';
        capital_ = capital_ || (letter && unit.capital);
        small_ = small_ || (letter && !unit.capital);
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
  bool first_han() const { return first_han_; }
  bool capital_after_first() const { return capital_after_first_; }
  // Its ASCII letters all written in one case: "abc.top", "EVIL.TOP", not "Abc.top".
  bool one_case() const { return !(capital_ && small_); }
  // A dot of it was put in brackets: written so as to pass for no link.
  bool hidden() const { return hidden_; }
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
  bool capital_ = false;
  bool small_ = false;
  bool hidden_ = false;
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

// What stands beside a name in the message, to tell a run-on sentence or a file name in code
// from a link: English words either side of it, across blanks ("fine.me too", "we have.so"), or
// a character of paths and code right against it ("_gmock.cc", "my_file.py", "x.in(").
struct Beside {
  bool english;
  bool code;
};

bool is_ascii_letter(const LinkCharacter& unit) {
  return unit.size == 1 && unit.ascii >= 'a' && unit.ascii <= 'z';
}

bool is_code_character(const LinkCharacter& unit, std::string_view characters) {
  return unit.size == 1 && unit.ascii != 0 && characters.find(unit.ascii) != std::string_view::npos;
}

// Whether a name found without "http://", "https://" or "www." is a link. Its last label must be
// a top-level domain. With a path after it, or with a dot hidden in brackets, that is enough.
// Otherwise it must read as a link rather than as a file name or words:
//   - a name led by Chinese ("淘宝.com") counts with no capital letter after its first label
//     ("学过.NET吗" is words) and a last label that is no English word or extension ("好的.so");
//   - one of the generic domains of before ("com", "net", "org", ...) counts in any case
//     ("Evil.Com");
//   - any other with a capital letter after its first label counts only when all its letters
//     are capitals ("EVIL.CN"): "Mr.Li", "Hi.It's" are words;
//   - a last label that is also an English word or a file-name extension ("top", "me", "cc",
//     "md") counts when written in one case and nothing beside it makes the word or the file
//     name plausible: no English word next to it, no character of paths or code against it.
bool is_bare_link(const Name& name, const Ending& ending, const Beside& beside) {
  if (name.labels() < 2) return false;
  const bool chinese = name.last_han();
  const std::string_view last = name.last();
  if (chinese ? !is_chinese_top_level_domain(last) : !is_top_level_domain(last)) return false;
  if (ending.path || name.hidden()) return true;
  if (chinese || name.first_han()) {
    return !name.capital_after_first() && (chinese || !is_word_like_top_level_domain(last));
  }
  if (is_generic_top_level_domain(last)) return true;
  if (name.capital_after_first() && !name.one_case()) return false;
  if (!is_word_like_top_level_domain(last)) return true;
  return name.one_case() && !beside.english && !beside.code;
}

}  // namespace

std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold) {
  const LinkText text(content, fold);
  RecentCharacters recent;
  std::vector<GbkText> hosts;
  // The character right before the current one, and the last one before it that is no blank.
  LinkCharacter previous{0, LinkCharacterKind::kSpace, 0, false, false, false};
  LinkCharacter previous_written = previous;
  // Inside an address after "http://" or "https://": until a blank or a character not ASCII.
  bool in_address = false;
  // The last character passed was an "@" after a character of a mailbox's name ("abc@").
  bool mailbox_at = false;
  const auto pass = [&](const LinkCharacter& unit) {
    mailbox_at =
        unit.size == 1 && unit.ascii == '@' && previous.size == 1 &&
        (previous.kind == LinkCharacterKind::kNameAscii || is_code_character(previous, "._+"));
    recent.pass(unit);
    previous = unit;
    if (unit.kind != LinkCharacterKind::kSpace) previous_written = unit;
    if (unit.kind == LinkCharacterKind::kSpace || unit.size != 1) in_address = false;
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const LinkCharacter unit = text.at(pos);
    if (!is_label_start(unit)) {
      pass(unit);
      pos += unit.size;
      continue;
    }
    // The name: labels joined by dots. Chinese labels lead it, or close it as its top-level
    // domain; a Chinese label after an ASCII one that is no top-level domain ends it before
    // the dot ("abc.com.很好" is "abc.com").
    const bool scheme = recent.end_with_scheme();
    in_address = in_address || scheme;
    const LinkCharacter before = previous;
    const LinkCharacter written_before = previous_written;
    const bool after_mailbox = mailbox_at;
    Name name;
    Label label = read_label(text, pos);
    name.add(text, label, false);
    for (;;) {
      const Join join = next_label(text, label.end, label.han);
      if (join.next == std::string_view::npos) break;
      const Label following = read_label(text, join.next);
      const bool closing = following.han && !label.han;
      if (closing && !is_chinese_top_level_domain(text.bytes(following.begin, following.end))) {
        break;
      }
      name.add(text, following, join.hidden);
      label = following;
      if (closing) break;
    }
    for (; pos < label.end; pos += text.at(pos).size) pass(text.at(pos));

    const std::string& host = name.host();
    if (host.find_first_not_of(".-") == std::string::npos) continue;
    const LinkCharacter after = text.at(pos);
    // An e-mail address names a mailbox, not a page: neither the name before its "@" nor the
    // one after it is a link ("abc@163.com"), unless it stands in an address after "http://".
    const LinkCharacter after_at = text.at(pos + after.size);
    const bool at_after = after.size == 1 && after.ascii == '@' && after_at.size == 1 &&
                          after_at.kind == LinkCharacterKind::kNameAscii;
    if (!in_address && (after_mailbox || at_after)) continue;
    const Ending ending = ending_after(text, pos);
    const bool ip = name.is_ip_address() && (ending.path || ending.port);
    const LinkCharacter next_written = text.at(skip_spaces(text, pos));
    Beside beside{};
    beside.english = is_ascii_letter(written_before) || is_ascii_letter(next_written) ||
                     is_code_character(after, "'");
    beside.code = is_code_character(before, "_\\/$~=%&#") || is_code_character(after, "_(=[%:");
    if (scheme || name.starts_with_www() || ip || is_bare_link(name, ending, beside)) {
      hosts.push_back(make_text(host));
    }
  }
  return hosts;
}

bool host_within_domain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host == domain) return true;
  if (host.size() <= domain.size() || host.substr(host.size() - domain.size()) != domain) {
    return false;
  }
  const std::string_view before = host.substr(0, host.size() - domain.size());
  if (before.back() == '.') return true;
  // A domain led by Chinese characters: the Chinese written before it in the same label are the
  // words of the sentence ("去淘宝.com"), read whole characters from the label's start.
  if (!is_lead_byte(domain[0])) return false;
  const std::size_t label = before.rfind('.') + 1;  // npos + 1 == 0
  for (std::size_t pos = label; pos < before.size(); pos += 2) {
    if (pos + 1 >= before.size() ||
        !is_han_character(static_cast<unsigned char>(before[pos]),
                          static_cast<unsigned char>(before[pos + 1]))) {
      return false;
    }
  }
  return true;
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
