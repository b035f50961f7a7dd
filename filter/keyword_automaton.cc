#include "filter/keyword_automaton.h"

#include <algorithm>

#include "filter/edge_layout.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

constexpr std::uint32_t kRoot = 0;

}  // namespace

KeywordAutomaton::KeywordAutomaton(std::string_view list, bool drop_unterminated_last)
    : lowest_keyword_(kNone) {
  const TextArray items = list_items(list, drop_unterminated_last);

  // The keywords sorted by their bytes (as unsigned bytes), equal ones by list place: the trie
  // is then built in one walk, every keyword sharing the path of the one before it as far as
  // their bytes agree, and every state's edges come out in label order.
  struct Keyword {
    std::string_view bytes;
    std::uint32_t place;
  };
  Array<Keyword> keywords;
  keywords.reserve(items.size());
  std::size_t total_bytes = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty()) continue;
    keywords.push_back({items[i], static_cast<std::uint32_t>(i)});
    total_bytes += items[i].size();
  }
  std::sort(keywords.begin(), keywords.end(), [](const Keyword& a, const Keyword& b) {
    const int order = a.bytes.compare(b.bytes);
    return order != 0 ? order < 0 : a.place < b.place;
  });

  struct Edge {
    std::uint32_t source;
    unsigned char label;
    std::uint32_t target;
  };
  Array<Edge> edges;
  edges.reserve(total_bytes);
  nodes_.reserve(total_bytes + 1);
  nodes_.push_back(Node{});
  Array<std::uint32_t> path{kRoot};  // path[d]: the state at depth d of the previous keyword
  std::string_view previous;
  for (const Keyword& keyword : keywords) {
    const std::string_view bytes = keyword.bytes;
    const std::size_t common =
        std::mismatch(bytes.begin(), bytes.begin() + std::min(bytes.size(), previous.size()),
                      previous.begin())
            .first -
        bytes.begin();
    path.resize(common + 1);
    for (std::size_t d = common; d < bytes.size(); ++d) {
      const auto state = static_cast<std::uint32_t>(nodes_.size());
      Node node;
      node.depth = static_cast<std::uint32_t>(d + 1);
      nodes_.push_back(node);
      edges.push_back({path.back(), static_cast<unsigned char>(bytes[d]), state});
      path.push_back(state);
    }
    // The first of equal keywords in sorted order has the lowest list place.
    Node& end = nodes_[path.back()];
    if (end.keyword == kNone) end.keyword = keyword.place;
    lowest_keyword_ = std::min(lowest_keyword_, keyword.place);
    previous = bytes;
  }
  nodes_.shrink_to_fit();

  // Group the edges by source state, keeping their order (which is label order per state).
  lay_out_edges(nodes_, edges, labels_, targets_);

  root_next_.fill(kRoot);
  const Node& root = nodes_[kRoot];
  for (std::uint32_t e = root.first_edge; e < root.first_edge + root.edge_count; ++e) {
    root_next_[labels_[e]] = targets_[e];
  }
  add_fail_links();
}

// Breadth first, so that a state's suffixes, all shallower, are linked before it.
void KeywordAutomaton::add_fail_links() {
  Array<std::uint32_t> order;
  order.reserve(nodes_.size());
  order.push_back(kRoot);
  for (std::size_t head = 0; head < order.size(); ++head) {
    const std::uint32_t state = order[head];
    const Node& node = nodes_[state];
    for (std::uint32_t e = node.first_edge; e < node.first_edge + node.edge_count; ++e) {
      const std::uint32_t target = targets_[e];
      const std::uint32_t fail = state == kRoot ? kRoot : step(node.fail, labels_[e]);
      const Node& suffix = nodes_[fail];
      Node& next = nodes_[target];
      next.fail = fail;
      next.next_output = suffix.keyword != kNone ? fail : suffix.next_output;
      next.lowest_output = std::min(next.keyword, suffix.lowest_output);
      order.push_back(target);
    }
  }
}

std::uint32_t KeywordAutomaton::child(std::uint32_t state, unsigned char byte) const {
  const Node& node = nodes_[state];
  const unsigned char* found = find_label(labels_.data() + node.first_edge, node.edge_count, byte);
  return found == nullptr ? kNone : targets_[found - labels_.data()];
}

std::uint32_t KeywordAutomaton::step(std::uint32_t state, unsigned char byte) const {
  for (;;) {
    if (state == kRoot) return root_next_[byte];
    const std::uint32_t next = child(state, byte);
    if (next != kNone) return next;
    state = nodes_[state].fail;
  }
}

std::string_view KeywordAutomaton::first_keyword(std::string_view content) const {
  if (lowest_keyword_ == kNone || content.empty()) return std::string_view();

  // starts[i] != 0 when byte i begins a character. Filled as the walk passes, so that a keyword
  // ending at byte i can look back at the byte where it begins.
  Array<unsigned char> starts(content.size());
  std::size_t next_start = 0;
  std::uint32_t best = kNone;
  std::size_t best_begin = 0;
  std::size_t best_length = 0;
  std::uint32_t state = kRoot;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (i == next_start) {
      starts[i] = 1;
      next_start += is_lead_byte(content[i]) ? 2 : 1;
    }
    state = step(state, static_cast<unsigned char>(content[i]));
    // Every keyword ending here is in the output chain; follow it only while it still holds a
    // keyword listed before the best found so far.
    std::uint32_t output = nodes_[state].keyword != kNone ? state : nodes_[state].next_output;
    while (output != kNone && nodes_[output].lowest_output < best) {
      const Node& node = nodes_[output];
      const std::size_t begin = i + 1 - node.depth;
      if (node.keyword < best && starts[begin] != 0) {
        best = node.keyword;
        best_begin = begin;
        best_length = node.depth;
        if (best == lowest_keyword_) return content.substr(best_begin, best_length);
      }
      output = node.next_output;
    }
  }
  return best == kNone ? std::string_view() : content.substr(best_begin, best_length);
}

std::size_t KeywordAutomaton::memory_bytes() const {
  return sizeof(*this) + nodes_.capacity() * sizeof(Node) +
         labels_.capacity() * sizeof(unsigned char) + targets_.capacity() * sizeof(std::uint32_t);
}

}  // namespace qunguan
