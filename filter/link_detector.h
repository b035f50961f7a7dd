// Finding links in a group message: "http://", "https://" or "www." followed by a host name, or
// a bare host name whose last label is a top-level domain of the Public Suffix List ("abc.com",
// "x.cn", "t.me"). Host names are compared without regard to the case of ASCII letters.
#ifndef QUNGUAN_FILTER_LINK_DETECTOR_H_
#define QUNGUAN_FILTER_LINK_DETECTOR_H_

#include <optional>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// Maps one two-byte GBK character to the ASCII byte it stands for in host names, or to 0 when
// it stands for none. The loose matching mode passes one that reads full-width letters and the
// full stops "．" and "。" as their ASCII forms; the exact mode passes none.
using CharacterFold = char (*)(std::string_view character);

// The fold of the loose mode, for links: full-width letters A-Z and a-z give their ASCII
// lower-case letters, full-width digits their digits, "．" and "。" give ".", the full-width
// hyphen "－" gives "-"; anything else gives 0.  fold_full_width_for_links("。") == '.'.
char fold_full_width_for_links(std::string_view character);

// The host names of `content` that are links, in ASCII lower case, in the order they occur.
// Two-byte characters end a host name unless `fold` maps them; a one-byte character that is
// not a letter, digit, "." or "-" ends it too, so "http://qq.com@evil.cn" gives "qq.com" and
// "evil.cn". Dots at a host name's ends are not part of it ("见abc.com。" gives "abc.com").
//   find_link_hosts("看 WWW.Abc.COM/x", nullptr) == {"www.abc.com"};
//   find_link_hosts("版本1.2", nullptr) == {}.
std::vector<GbkText> find_link_hosts(std::string_view content, CharacterFold fold);

// True when `host` is `domain` or one of its subdomains ("a.qq.com" and "qq.com" for "qq.com",
// never "qq.com.evil.cn" or "fakeqq.com"). Both in ASCII lower case.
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
