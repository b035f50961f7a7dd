// A keyword list compiled into an Aho-Corasick automaton over bytes: a message is checked
// against every keyword of the list in one pass over its bytes, instead of one search per
// keyword.
#ifndef QUNGUAN_FILTER_KEYWORD_AUTOMATON_H_
#define QUNGUAN_FILTER_KEYWORD_AUTOMATON_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// Immutable once built; const calls may run on several threads at once.
class KeywordAutomaton {
 public:
  // Compiles the items of `list` as list_items(list, drop_unterminated_last) gives them, empty
  // ones skipped, each remembered with its place in the list. Costs time and memory in
  // proportion to the list's length: memory_bytes() is at most 33 bytes per list byte plus
  // 1.2 KiB.
  KeywordAutomaton(std::string_view list, bool drop_unterminated_last);

  // The listed keyword with the lowest place in the list among those that occur in `content`
  // beginning at a character start (counted from the first byte of `content`, with
  // is_lead_byte), exact bytes; the empty view when none occurs. The result views the bytes
  // of `content` where that keyword was found, which are the keyword's own bytes.
  //   For the list '＜，见，': first_keyword('常见') == '见' ('＜' = A3 BC lies across the two
  //   characters B3 A3, BC FB, so it does not count).
  std::string_view first_keyword(std::string_view content) const;

  // The bytes this object holds, its own size included: what a cache charges for keeping it.
  std::size_t memory_bytes() const;

 private:
  template <class T>
  using Array = std::vector<T, TextAllocator<T>>;

  static constexpr std::uint32_t kNone = UINT32_MAX;

  // One state: the bytes read along the path from the root. Its keyword and its output chain
  // (the keywords that end where it ends) are known by list place only; their bytes are the
  // last `depth` bytes read.
  struct Node {
    std::uint32_t first_edge = 0;         // its edges: labels_/targets_[first_edge, +edge_count)
    std::uint32_t edge_count = 0;         // sorted by label
    std::uint32_t fail = 0;               // the longest proper suffix that is a state
    std::uint32_t next_output = kNone;    // the longest proper suffix that is a keyword
    std::uint32_t depth = 0;              // the length of its bytes
    std::uint32_t keyword = kNone;        // lowest list place of a keyword equal to it
    std::uint32_t lowest_output = kNone;  // lowest list place of it and its output chain
  };

  std::uint32_t child(std::uint32_t state, unsigned char byte) const;
  std::uint32_t step(std::uint32_t state, unsigned char byte) const;
  void add_fail_links();

  Array<Node> nodes_;                         // nodes_[0] is the root
  Array<unsigned char> labels_;               // edge labels, grouped by source state
  Array<std::uint32_t> targets_;              // edge targets, in the same order
  std::array<std::uint32_t, 256> root_next_;  // the root's full transition row
  std::uint32_t lowest_keyword_;              // the lowest list place of any keyword, or kNone
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_KEYWORD_AUTOMATON_H_
