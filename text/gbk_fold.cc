#include "text/gbk_fold.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qunguan {
namespace {

struct FoldPair {
  std::uint16_t from;
  std::uint16_t to;
};

#include "text/gbk_fold_table.inc"

constexpr GbkCodeSet folded_codes() {
  GbkCodeSet set{};
  for (const FoldPair& pair : kFoldPairs)
    set[pair.from >> 6] |= std::uint64_t{1} << (pair.from & 63);
  return set;
}

constexpr GbkCodeSet filler_codes() {
  GbkCodeSet set{};
  for (const std::uint16_t code : kFillers) set[code >> 6] |= std::uint64_t{1} << (code & 63);
  return set;
}

}  // namespace

// A quick "no" for the characters that fold to themselves or are no fillers, which are nearly
// all of a message.
constexpr GbkCodeSet kFoldedGbkCodes = folded_codes();
constexpr GbkCodeSet kFillerGbkCodes = filler_codes();

std::uint16_t fold_through_table(std::uint16_t code) {
  const FoldPair* found =
      std::lower_bound(std::begin(kFoldPairs), std::end(kFoldPairs), code,
                       [](const FoldPair& pair, std::uint16_t value) { return pair.from < value; });
  return found->to;
}

}  // namespace qunguan
