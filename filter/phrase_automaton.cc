#include "filter/phrase_automaton.h"

#include <algorithm>

#include "filter/edge_layout.h"
#include "filter/match_rule.h"
#include "text/gbk_fold.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

constexpr std::uint32_t kRoot = 0;

}  // namespace

PhraseAutomaton::PhraseAutomaton(MatchMode mode, std::string_view list, bool drop_unterminated_last,
                                 std::string_view exceptions, bool drop_unterminated_last_exception)
    : mode_(mode), root_page_{} {
  // Each phrase's units: folded characters in loose mode, bytes in exact mode.
  const auto add_phrase = [&](std::string_view text, bool keep_text) {
    Phrase phrase{static_cast<std::uint32_t>(texts_.size()), 0,
                  static_cast<std::uint32_t>(codes_.size()), 0};
    if (keep_text) {
      texts_.insert(texts_.end(), text.begin(), text.end());
      phrase.text_size = static_cast<std::uint32_t>(text.size());
    }
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t size = 1;
      codes_.push_back(unit_code(text, pos, &size));
      pos += size;
    }
    phrase.codes_size = static_cast<std::uint32_t>(codes_.size()) - phrase.codes_begin;
    return phrase;
  };
  for (const GbkText& item : list_items(list, drop_unterminated_last)) {
    keywords_.push_back(add_phrase(item, true));
  }
  for (const GbkText& item : list_items(exceptions, drop_unterminated_last_exception)) {
    if (!item.empty()) exceptions_.push_back(add_phrase(item, false));
  }

  // All phrases sorted by their units, so that the trie is built in one walk and each node's
  // edges come out sorted (as in KeywordAutomaton). Keywords before exceptions, by place.
  struct Entry {
    const Phrase* phrase;
    std::uint32_t id;
    bool is_keyword;
  };
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < keywords_.size(); ++i) {
    if (keywords_[i].codes_size != 0) entries.push_back({&keywords_[i], i, true});
  }
  for (std::uint32_t i = 0; i < exceptions_.size(); ++i) {
    entries.push_back({&exceptions_[i], i, false});
  }
  const auto units = [&](const Phrase& p) {
    return std::basic_string_view<std::uint16_t>(codes_.data() + p.codes_begin, p.codes_size);
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    return units(*a.phrase) < units(*b.phrase);
  });

  struct Edge {
    std::uint32_t source;
    std::uint16_t label;
    std::uint32_t target;
  };
  std::vector<Edge> edges;
  std::vector<std::uint32_t> parent{kRoot};
  nodes_.push_back(Node{});
  std::vector<std::uint32_t> path{kRoot};
  std::basic_string_view<std::uint16_t> previous;
  for (const Entry& entry : entries) {
    const auto u = units(*entry.phrase);
    const std::size_t common =
        std::mismatch(u.begin(), u.begin() + std::min(u.size(), previous.size()), previous.begin())
            .first -
        u.begin();
    path.resize(common + 1);
    for (std::size_t d = common; d < u.size(); ++d) {
      const auto node = static_cast<std::uint32_t>(nodes_.size());
      Node n;
      n.label = u[d];
      nodes_.push_back(n);
      parent.push_back(path.back());
      edges.push_back({path.back(), u[d], node});
      path.push_back(node);
    }
    Node& end = nodes_[path.back()];
    if (entry.is_keyword) {
      end.keyword = std::min(end.keyword, entry.id);
      lowest_keyword_ = std::min(lowest_keyword_, entry.id);
    } else if (end.exception == kNone) {
      end.exception = entry.id;
    }
    previous = u;
  }
  // Children come after their parents: one backward sweep carries each subtree's lowest place up.
  for (std::uint32_t n = static_cast<std::uint32_t>(nodes_.size()); n-- > 0;) {
    Node& node = nodes_[n];
    node.lowest_below = std::min(node.lowest_below, node.keyword);
    if (n != kRoot) {
      nodes_[parent[n]].lowest_below = std::min(nodes_[parent[n]].lowest_below, node.lowest_below);
    }
  }

  lay_out_edges(nodes_, edges, labels_, targets_);
  const Node& root = nodes_[kRoot];
  for (std::uint32_t e = root.first_edge; e < root.first_edge + root.edge_count; ++e) {
    std::uint16_t& page = root_page_[labels_[e] >> 8];
    if (page == 0) {
      root_targets_.resize(root_targets_.size() + 256, kNone);
      page = static_cast<std::uint16_t>(root_targets_.size() / 256);
    }
    root_targets_[(page - 1) * 256 + (labels_[e] & 0xFF)] = targets_[e];
  }
  nodes_.shrink_to_fit();
  texts_.shrink_to_fit();
  codes_.shrink_to_fit();
  root_targets_.shrink_to_fit();
}

std::uint16_t PhraseAutomaton::unit_code(std::string_view text, std::size_t pos,
                                         std::size_t* size) const {
  if (mode_ == MatchMode::kExact) {
    *size = 1;
    return static_cast<unsigned char>(text[pos]);
  }
  const GbkCharacter c = character_at(text, pos);
  *size = c.size;
  return fold_gbk_character(c.code);
}

std::uint32_t PhraseAutomaton::child(std::uint32_t node, std::uint16_t code) const {
  if (node == kRoot) {
    const std::uint16_t page = root_page_[code >> 8];
    return page == 0 ? kNone : root_targets_[(page - 1) * 256 + (code & 0xFF)];
  }
  const Node& n = nodes_[node];
  const std::uint16_t* found = find_label(labels_.data() + n.first_edge, n.edge_count, code);
  return found == nullptr ? kNone : targets_[found - labels_.data()];
}

// The rule of match_rule.h for one phrase from one start, reading the message as it goes. The
// walk has checked the start's word edge already.
std::size_t PhraseAutomaton::confirm(const Phrase& phrase, std::string_view content,
                                     std::size_t start) const {
  const std::uint16_t* k = codes_.data() + phrase.codes_begin;
  const std::uint32_t n = phrase.codes_size;
  if (mode_ == MatchMode::kExact) {
    if (content.size() - start < n) return std::string_view::npos;
    for (std::uint32_t j = 0; j < n; ++j) {
      if (static_cast<unsigned char>(content[start + j]) != k[j]) return std::string_view::npos;
    }
    return start + n;
  }
  std::size_t size = 1;
  std::size_t pos = start;
  unit_code(content, pos, &size);  // the first character, which the walk has matched
  pos += size;
  for (std::uint32_t j = 1; j < n; ++j) {
    int gap = 0;
    for (;;) {
      if (pos >= content.size()) return std::string_view::npos;
      const std::uint16_t c = unit_code(content, pos, &size);
      pos += size;
      if (c == k[j]) break;
      const bool repeat = c == k[j - 1];
      const bool filler = !repeat && is_filler_character(c) && std::find(k, k + n, c) == k + n;
      if (!(repeat || filler) || ++gap > kMaxGap) return std::string_view::npos;
    }
  }
  if (is_ascii_alnum_code(k[n - 1]) && pos < content.size() &&
      is_ascii_alnum_code(unit_code(content, pos, &size))) {
    return std::string_view::npos;
  }
  return pos;
}

std::string_view PhraseAutomaton::text_of(std::uint32_t place) const {
  const Phrase& p = keywords_[place];
  return std::string_view(texts_.data() + p.text_begin, p.text_size);
}

std::string_view PhraseAutomaton::first_keyword(std::string_view content, Scratch& scratch) const {
  if (lowest_keyword_ == kNone || content.empty()) return std::string_view();
  const bool loose = mode_ == MatchMode::kLoose;
  const bool shielding = !exceptions_.empty();
  std::vector<Scratch::Thread>& current = scratch.current;
  std::vector<Scratch::Thread>& next = scratch.next;
  current.clear();
  scratch.hits.clear();
  scratch.shields.clear();

  std::uint32_t best = kNone;  // without exceptions: the best confirmed keyword
  // Threads are kept in order of start; a thread that reaches a node another thread of the same
  // start already holds adds nothing but a longer gap.
  const auto push = [&](std::uint32_t node, std::uint32_t start, std::uint32_t gap) {
    for (std::size_t i = next.size(); i-- > 0 && next[i].start == start;) {
      if (next[i].node == node) {
        next[i].gap = std::min(next[i].gap, gap);
        return;
      }
    }
    next.push_back({node, start, gap});
  };
  // A thread has reached `node`: confirm its phrases.
  const auto reached = [&](std::uint32_t node, std::uint32_t start) {
    const Node& n = nodes_[node];
    if (n.keyword != kNone && (shielding || n.keyword < best)) {
      const std::size_t end = confirm(keywords_[n.keyword], content, start);
      if (end != std::string_view::npos) {
        if (shielding) {
          scratch.hits.push_back({start, static_cast<std::uint32_t>(end), n.keyword});
        } else {
          best = n.keyword;
        }
      }
    }
    if (n.exception != kNone) {
      const std::size_t end = confirm(exceptions_[n.exception], content, start);
      if (end != std::string_view::npos) {
        scratch.shields.push_back({start, static_cast<std::uint32_t>(end), 0});
      }
    }
  };
  const auto wanted = [&](std::uint32_t node) {
    return shielding || nodes_[node].lowest_below < best;
  };

  std::size_t next_start = 0;  // exact mode: the next character start
  std::uint16_t before = 0;    // loose mode: the folded character before this one (0: none)
  for (std::size_t pos = 0; pos < content.size();) {
    std::size_t size = 1;
    const std::uint16_t c = unit_code(content, pos, &size);
    next.clear();
    const bool filler = loose && is_filler_character(c);
    for (const Scratch::Thread& t : current) {
      if (nodes_[t.node].edge_count == 0 || !wanted(t.node)) continue;
      const std::uint32_t to = child(t.node, c);
      if (to != kNone) push(to, t.start, 0);
      if (loose && t.gap < static_cast<std::uint32_t>(kMaxGap) &&
          (filler || c == nodes_[t.node].label)) {
        push(t.node, t.start, t.gap + 1);
      }
    }
    const bool may_start =
        loose ? !(is_ascii_alnum_code(c) && is_ascii_alnum_code(before)) : pos == next_start;
    if (may_start) {
      const std::uint32_t to = child(kRoot, c);
      if (to != kNone && wanted(to)) push(to, static_cast<std::uint32_t>(pos), 0);
    }
    // Only the threads that took an edge here have reached a new node.
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (next[i].gap == 0) reached(next[i].node, next[i].start);
    }
    if (!shielding && best == lowest_keyword_) break;
    if (!loose && pos == next_start) next_start += is_lead_byte(content[pos]) ? 2 : 1;
    before = c;
    pos += size;
    current.swap(next);
  }

  if (!shielding) return best == kNone ? std::string_view() : text_of(best);

  // Shields sorted by begin, each holding the furthest end of any shield that begins no later:
  // a hit is shielded when the last shield beginning at or before it reaches its end.
  std::vector<Scratch::Span>& shields = scratch.shields;
  std::sort(shields.begin(), shields.end(),
            [](const Scratch::Span& a, const Scratch::Span& b) { return a.begin < b.begin; });
  for (std::size_t i = 1; i < shields.size(); ++i) {
    shields[i].end = std::max(shields[i].end, shields[i - 1].end);
  }
  for (const Scratch::Span& hit : scratch.hits) {
    if (hit.place >= best) continue;
    const auto after = std::upper_bound(
        shields.begin(), shields.end(), hit.begin,
        [](std::uint32_t begin, const Scratch::Span& s) { return begin < s.begin; });
    if (after == shields.begin() || (after - 1)->end < hit.end) best = hit.place;
  }
  return best == kNone ? std::string_view() : text_of(best);
}

std::size_t PhraseAutomaton::memory_bytes() const {
  return sizeof(*this) + texts_.capacity() + codes_.capacity() * sizeof(std::uint16_t) +
         (keywords_.capacity() + exceptions_.capacity()) * sizeof(Phrase) +
         nodes_.capacity() * sizeof(Node) + labels_.capacity() * sizeof(std::uint16_t) +
         (targets_.capacity() + root_targets_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace qunguan
