// Finding links in a group message: "http://", "https://" or "www." followed by a host name; a
// name whose last label is a top-level domain of the Public Suffix List followed by a path
// ("t.me/x"); an IP address with a path or a port ("47.96.1.2/pay"); and a bare name that a
// person writing it means as a link ("abc.com", "EVIL.CN", "evil.top", "例子.中国"), not a file
// name or words ("gtest_main.cc", "okay.so what", "Mr.Li") nor an e-mail address
// ("abc@163.com"). Dots may be hidden ("evil[.]com", "evil . com", "evil点com", "example dot
// com", "淘宝。com"). Host names are compared without regard to the case of ASCII letters.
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
// "evil.cn". Between ASCII labels a dot may be ". · ﹒ 丶 点" (with `fold`, whatever it maps
// to "."), in brackets ("[.]" "(.)" "{.}" "【.】" "（.）" "[dot]"), with spaces around it, or the
// word "dot" between spaces; a Chinese label joins the next with a plain ".", and an ASCII label
// after it with "。" or "．" too. Chinese labels lead a name ("淘宝.com") or close it as a Chinese
// top-level domain ("abc.公司"). A name right before or after an "@" is part of an e-mail address
// and no link, unless it stands in an address after "http://" or "https://". A name without
// "http://", "https://", "www.", a path or a hidden dot counts when its last label is a top-level
// domain and it reads as a link: a generic domain of before ("com" "net" "org" ...) in any case;
// another that is no English word or file-name extension when no label after the first holds a
// capital letter or all its letters are capitals; a word or extension ("top" "me" "cc" "md")
// when written in one case with no English word beside it and no character of paths or code
// against it. A name led by Chinese keeps the stricter rule: no capital letter after the first
// label, no word or extension last. Steps through the message by characters: no byte inside a
// two-byte character is read as ASCII or as part of another.
//   find_link_hosts("看 WWW.Abc.COM/x", nullptr) == {"www.abc.com"};
//   find_link_hosts("evil[.]com 和 gtest_main.cc", nullptr) == {"evil.com"};
//   find_link_hosts("EVIL.TOP 或 abc@163.com", nullptr) == {"evil.top"};
//   find_link_hosts("版本1.2", nullptr) == {}.
std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold);

// True when `host` is `domain` or one of its subdomains ("a.qq.com" and "qq.com" for "qq.com",
// never "qq.com.evil.cn" or "fakeqq.com"). Both as find_link_hosts and parse_link_domain give
// them. Before a domain led by Chinese, more Chinese characters in the same label are words of
// the sentence, since the detector cannot tell where a Chinese name begins: "去淘宝.com" is
// within "淘宝.com" (and so is "假淘宝.com").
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
