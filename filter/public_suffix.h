// Public suffixes: the names under which anyone can register a site of their own ("com",
// "com.cn", "github.io"), from the Public Suffix List. A list of allowed links that held one
// would allow every site under it.
#ifndef QUNGUAN_FILTER_PUBLIC_SUFFIX_H_
#define QUNGUAN_FILTER_PUBLIC_SUFFIX_H_

#include <string_view>

namespace qunguan {

// True when `domain`, in the form parse_link_domain gives it (ASCII letters in lower case,
// Chinese in GBK), is a public suffix: a rule of the list, or a name under a wildcard rule
// ("*.ck") that no exception rule ("!www.ck") takes back.
//   is_public_suffix("com.cn") == true; is_public_suffix("qq.com") == false;
//   is_public_suffix("any.ck") == true; is_public_suffix("www.ck") == false.
bool is_public_suffix(std::string_view domain);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_PUBLIC_SUFFIX_H_
