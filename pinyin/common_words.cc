/*
 * Looks up an ordered pair of GBK codes in the generated, sorted table by binary search.
 */
#include "pinyin/common_words.h"

#include <algorithm>
#include <iterator>

namespace qunguan {
namespace {

#include "pinyin/common_words.inc"

}  // namespace

bool is_common_word(std::uint16_t first, std::uint16_t second) {
  // The first code fills the high 16 bits, so the pair's order counts.
  const std::uint32_t pair = std::uint32_t{first} << 16 | second;
  return std::binary_search(std::begin(kCommonWords), std::end(kCommonWords), pair);
}

}  // namespace qunguan
