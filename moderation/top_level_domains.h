// The top-level domains of the Public Suffix List, in ASCII lower case, sorted by bytes. The
// table is generated (moderation/top_level_domains.cc, by scripts/make_top_level_domains.py).
#ifndef QUNGUAN_MODERATION_TOP_LEVEL_DOMAINS_H_
#define QUNGUAN_MODERATION_TOP_LEVEL_DOMAINS_H_

#include <iterator>
#include <string_view>

namespace qunguan {

extern const std::string_view kTopLevelDomains[];
extern const std::size_t kTopLevelDomainCount;

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_TOP_LEVEL_DOMAINS_H_
