// Finding links in a group message: "http://", "https://" or "www." followed by a host name; a
// name whose last label is a top-level domain of the Public Suffix List followed by a path
// ("t.me/x"); an IP address with a path or a port ("47.96.1.2/pay"); and a bare name that a
// person writing it means as a link ("abc.com", "x.cn", "例子.中国"), not a file name or words
// ("readme.md", "okay.so", "Mr.Li"). Dots may be hidden ("evil[.]com", "evil . com", "evil点com").
// Host names are compared without regard to the case of ASCII letters.
#ifndef QUNGUAN_FILTER_LINK_DETECTOR_H_
#define QUNGUAN_FILTER_LINK_DETECTOR_H_

#include <optional>
#include <string_view>
#include <vector>

#include "filter/link_characters.h"
#include "text/gbk_text.h"

namespace qunguan {

// The host names of `content` that are links, in the order they occur: labels joined by "."
// whatever dot the message used, ASCII letters in lower case, Chinese characters as written.
// A label is a run of ASCII letters, digits and "-" (and what `fold` maps to them) or a run of
// Chinese characters; anything else ends it, so "http://qq.com@evil.cn" gives "qq.com" and
// "evil.cn". Between ASCII labels a dot may be ". · ﹒ 丶 点" (with `fold`, whatever it maps to
// "."), in brackets ("[.]" "(.)" "{.}" "【.】" "（.）") and with spaces around it; a Chinese
// label joins only with a plain ".". Chinese labels lead a name ("淘宝.com") or close it as a
// Chinese top-level domain ("abc.公司"). A name without "http://", "https://", "www." or a path
// counts only when no label after the first holds an ASCII capital letter and its last label is
// Chinese, or is a top-level domain that is no English word or file-name extension (the generic
// ones of before, "com" "net" "org" ..., count whatever they are). Steps through the message by
// characters: no byte inside a two-byte character is read as ASCII or as part of another.
//   find_link_hosts("看 WWW.Abc.COM/x", nullptr) == {"www.abc.com"};
//   find_link_hosts("evil[.]com 和 readme.md", nullptr) == {"evil.com"};
//   find_link_hosts("版本1.2", nullptr) == {}.
std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold);

// True when `host` is `domain` or one of its subdomains ("a.qq.com" and "qq.com" for "qq.com",
// never "qq.com.evil.cn" or "fakeqq.com"). Both as find_link_hosts and parse_link_domain give
// them; a Chinese label is compared whole ("去淘宝.com" is not within "淘宝.com").
bool host_within_domain(std::string_view host, std::string_view domain);

// A domain as an operator writes it in a list of allowed links, in the form find_link_hosts
// gives its hosts: labels of ASCII letters, digits and "-" (read in lower case) or of Chinese
// characters, joined by single dots; blanks around it are dropped. std::nullopt for anything
// else: "qq", ".qq.com", "a..com", "淘宝abc.com" (a label of both), full-width letters.
//   parse_link_domain(" QQ.Com ") == "qq.com"; parse_link_domain("淘宝.com") == "淘宝.com".
std::optional<GbkText> parse_link_domain(std::string_view item);

// True when `label` (ASCII lower case) is a top-level domain of the table.
bool is_top_level_domain(std::string_view label);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_LINK_DETECTOR_H_
