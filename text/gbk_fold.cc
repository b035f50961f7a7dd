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

// One bit per code: a quick "no" for the characters that fold to themselves or are no fillers,
// which are nearly all of a message.
using CodeSet = std::array<std::uint64_t, 65536 / 64>;

constexpr CodeSet folded_codes() {
  CodeSet set{};
  for (const FoldPair& pair : kFoldPairs)
    set[pair.from >> 6] |= std::uint64_t{1} << (pair.from & 63);
  return set;
}

constexpr CodeSet filler_codes() {
  CodeSet set{};
  for (const std::uint16_t code : kFillers) set[code >> 6] |= std::uint64_t{1} << (code & 63);
  return set;
}

constexpr CodeSet kFolded = folded_codes();
constexpr CodeSet kFiller = filler_codes();

constexpr bool contains(const CodeSet& set, std::uint16_t code) {
  return (set[code >> 6] >> (code & 63) & 1) != 0;
}

}  // namespace

std::uint16_t fold_gbk_character(std::uint16_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? static_cast<std::uint16_t>(code + 32) : code;
  if (!contains(kFolded, code)) return code;
  const FoldPair* found =
      std::lower_bound(std::begin(kFoldPairs), std::end(kFoldPairs), code,
                       [](const FoldPair& pair, std::uint16_t value) { return pair.from < value; });
  return found->to;
}

bool is_filler_character(std::uint16_t folded) { return contains(kFiller, folded); }

}  // namespace qunguan
