// Lays a trie's edges out by source state, for the automata of the keyword filter: each node
// gets its first edge and edge count, and the labels and targets arrays hold every state's
// edges side by side, in the order the edges were listed.
#ifndef QUNGUAN_FILTER_EDGE_LAYOUT_H_
#define QUNGUAN_FILTER_EDGE_LAYOUT_H_

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qunguan {

// `nodes` have `first_edge` and `edge_count` (zero on entry); `edges` have `source`, `label`
// and `target`. Labels and targets are resized to the number of edges.
template <class Nodes, class Edges, class Labels, class Targets>
void lay_out_edges(Nodes& nodes, const Edges& edges, Labels& labels, Targets& targets) {
  for (const auto& edge : edges) ++nodes[edge.source].edge_count;
  std::uint32_t next = 0;
  for (auto& node : nodes) {
    node.first_edge = next;
    next += node.edge_count;
  }
  labels.resize(edges.size());
  targets.resize(edges.size());
  std::vector<std::uint32_t> filled(nodes.size(), 0);
  for (const auto& edge : edges) {
    const std::uint32_t slot = nodes[edge.source].first_edge + filled[edge.source]++;
    labels[slot] = edge.label;
    targets[slot] = edge.target;
  }
}

// Above this many edges a state's edges are searched by halving instead of one by one.
constexpr std::uint32_t kLinearEdges = 8;

// The place of `label` among a state's `count` edge labels from `first` (in label order), or
// nullptr when the state has no such edge.
template <class Label>
const Label* find_label(const Label* first, std::uint32_t count, Label label) {
  const Label* last = first + count;
  const Label* found;
  if (count <= kLinearEdges) {
    found = std::find(first, last, label);
  } else {
    found = std::lower_bound(first, last, label);
    if (found != last && *found != label) found = last;
  }
  return found == last ? nullptr : found;
}

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_EDGE_LAYOUT_H_
