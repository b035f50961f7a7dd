#include "filter/public_suffix.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace qunguan {
namespace {

#include "filter/public_suffixes.inc"

template <std::size_t N>
bool listed(const std::string_view (&table)[N], std::string_view name) {
  return std::binary_search(std::begin(table), std::end(table), name);
}

}  // namespace

bool is_public_suffix(std::string_view domain) {
  if (domain.empty() || listed(kPublicSuffixExceptions, domain)) return false;
  if (listed(kPublicSuffixes, domain)) return true;
  // The name without its first label; a GBK character never holds the byte ".".
  const std::size_t dot = domain.find('.');
  return dot != std::string_view::npos && listed(kPublicSuffixWildcards, domain.substr(dot + 1));
}

}  // namespace qunguan
