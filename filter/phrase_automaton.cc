#include "filter/phrase_automaton.h"

#include <algorithm>

#include "filter/edge_layout.h"
#include "filter/match_rule.h"
#include "text/gbk_fold.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

constexpr std::uint32_t kRoot = 0;

// Above this many threads a set's steps go through the cache; below it a step costs less than
// the look-up.
constexpr std::size_t kCachedSetSize = 24;

}  // namespace

PhraseAutomaton::PhraseAutomaton(MatchMode mode, std::string_view list, bool drop_unterminated_last,
                                 std::string_view exceptions, bool drop_unterminated_last_exception)
    : mode_(mode), root_page_{} {
  const bool loose = mode == MatchMode::kLoose;
  // Each phrase's units: folded characters in loose mode, bytes in exact mode.
  const auto add_phrase = [&](std::string_view text, bool keep_text) {
    Phrase phrase{static_cast<std::uint32_t>(texts_.size()),
                  0,
                  static_cast<std::uint32_t>(codes_.size()),
                  0,
                  static_cast<std::uint32_t>(own_codes_.size()),
                  0,
                  false};
    if (keep_text) {
      texts_.insert(texts_.end(), text.begin(), text.end());
      phrase.text_size = static_cast<std::uint32_t>(text.size());
    }
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t size = 1;
      const std::uint16_t code = unit_code(text, pos, &size);
      codes_.push_back(code);
      phrase.holds_filler |= loose && is_filler_character(code);
      pos += size;
    }
    phrase.codes_size = static_cast<std::uint32_t>(codes_.size()) - phrase.codes_begin;
    if (phrase.holds_filler) {
      own_codes_.insert(own_codes_.end(), codes_.begin() + phrase.codes_begin, codes_.end());
      std::sort(own_codes_.begin() + phrase.own_begin, own_codes_.end());
      own_codes_.erase(std::unique(own_codes_.begin() + phrase.own_begin, own_codes_.end()),
                       own_codes_.end());
      phrase.own_size = static_cast<std::uint32_t>(own_codes_.size()) - phrase.own_begin;
    }
    return phrase;
  };
  for (const GbkText& item : list_items(list, drop_unterminated_last)) {
    keywords_.push_back(add_phrase(item, true));
  }
  for (const GbkText& item : list_items(exceptions, drop_unterminated_last_exception)) {
    if (!item.empty()) exceptions_.push_back(add_phrase(item, false));
  }

  // The shared phrases sorted by their units, so that the trie is built in one walk and each
  // node's edges come out sorted (as in KeywordAutomaton); keywords before exceptions, by place.
  // The phrases holding a filler get chains of their own after them.
  struct Entry {
    const Phrase* phrase;
    std::uint32_t id;
    bool is_keyword;
  };
  std::vector<Entry> entries;
  std::vector<Entry> own_chains;
  const auto sort_in = [&](const Phrase& p, std::uint32_t id, bool is_keyword) {
    (p.holds_filler ? own_chains : entries).push_back({&p, id, is_keyword});
  };
  for (std::uint32_t i = 0; i < keywords_.size(); ++i) {
    if (keywords_[i].codes_size != 0) sort_in(keywords_[i], i, true);
  }
  for (std::uint32_t i = 0; i < exceptions_.size(); ++i) sort_in(exceptions_[i], i, false);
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
  const auto mark_end = [&](std::uint32_t node, const Entry& entry) {
    Node& end = nodes_[node];
    if (entry.is_keyword) {
      end.keyword = std::min(end.keyword, entry.id);
      lowest_keyword_ = std::min(lowest_keyword_, entry.id);
    } else if (end.exception == kNone) {
      end.exception = entry.id;
    }
  };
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
    mark_end(path.back(), entry);
    previous = u;
  }
  for (const Entry& entry : own_chains) {
    const auto u = units(*entry.phrase);
    std::uint32_t at = kRoot;
    const auto owner = static_cast<std::uint32_t>(owners_.size());
    owners_.push_back({entry.phrase->own_begin, entry.phrase->own_size});
    for (std::size_t d = 0; d < u.size(); ++d) {
      const auto node = static_cast<std::uint32_t>(nodes_.size());
      Node n;
      n.label = u[d];
      n.owner = owner;
      nodes_.push_back(n);
      parent.push_back(at);
      if (at == kRoot) {
        chain_starts_.push_back({u[d], node});
      } else {
        edges.push_back({at, u[d], node});
      }
      at = node;
    }
    mark_end(at, entry);
  }
  std::stable_sort(chain_starts_.begin(), chain_starts_.end(),
                   [](const ChainStart& a, const ChainStart& b) { return a.code < b.code; });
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
  for (std::uint32_t n = 1; n < nodes_.size(); ++n) {
    nodes_[n].double_child = child(n, nodes_[n].label) != kNone;
  }
  nodes_.shrink_to_fit();
  texts_.shrink_to_fit();
  codes_.shrink_to_fit();
  own_codes_.shrink_to_fit();
  owners_.shrink_to_fit();
  chain_starts_.shrink_to_fit();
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

bool PhraseAutomaton::owns(std::uint32_t own_begin, std::uint32_t own_size,
                           std::uint16_t code) const {
  const std::uint16_t* first = own_codes_.data() + own_begin;
  return std::binary_search(first, first + own_size, code);
}

void PhraseAutomaton::step(Slice<PhraseThread> current, ThreadSetCache::Input input, bool shielding,
                           std::vector<PhraseThread>& next,
                           std::vector<PhraseReach>& reached) const {
  const bool loose = mode_ == MatchMode::kLoose;
  const std::uint16_t c = input.unit;
  const bool filler = loose && is_filler_character(c);
  const auto wanted = [&](std::uint32_t node) {
    return shielding || nodes_[node].lowest_below < input.best;
  };
  next.clear();
  reached.clear();
  // New threads first: on a chain of one character the sets then come out sorted already.
  if (input.may_start) {
    const std::uint32_t to = child(kRoot, c);
    if (to != kNone && wanted(to)) next.push_back({to, 0, 0, 0});
    if (!chain_starts_.empty()) {
      const auto [first, last] = std::equal_range(
          chain_starts_.begin(), chain_starts_.end(), ChainStart{c, 0},
          [](const ChainStart& a, const ChainStart& b) { return a.code < b.code; });
      for (auto it = first; it != last; ++it) {
        if (wanted(it->node)) next.push_back({it->node, 0, 0, 0});
      }
    }
  }
  for (const PhraseThread& t : current) {
    const Node& n = nodes_[t.node];
    if (n.edge_count == 0 || !wanted(t.node)) continue;
    const bool repeat = c == n.label;
    if (!(t.barred && repeat)) {
      const std::uint32_t to = child(t.node, c);
      if (to != kNone && wanted(to)) next.push_back({to, t.offset + 1, 0, 0});
    }
    // A filler stays inside the match unless it is one of the phrase's own characters (only
    // phrases on chains of their own hold fillers).
    if (loose && t.gap < kMaxGap &&
        (repeat || (filler && (n.owner == kNone ||
                               !owns(owners_[n.owner].own_begin, owners_[n.owner].own_size, c))))) {
      const bool barred = t.barred || (repeat && n.double_child);
      // A thread barred from its node's only edge has nowhere left to go.
      if (!(barred && n.double_child && n.edge_count == 1)) {
        next.push_back({t.node, t.offset + 1, static_cast<std::uint8_t>(t.gap + 1),
                        static_cast<std::uint8_t>(barred)});
      }
    }
  }
  // One thread per state, the one that began first.
  if (next.size() > 1) {
    const auto order = [](const PhraseThread& a, const PhraseThread& b) {
      return a < b || (a.same_state(b) && a.offset > b.offset);
    };
    if (!std::is_sorted(next.begin(), next.end(), order)) {
      std::sort(next.begin(), next.end(), order);
    }
    next.erase(
        std::unique(next.begin(), next.end(),
                    [](const PhraseThread& a, const PhraseThread& b) { return a.same_state(b); }),
        next.end());
  }
  // Only the threads that took an edge here have reached a new node.
  for (const PhraseThread& t : next) {
    if (t.gap != 0) continue;
    const Node& n = nodes_[t.node];
    const bool word_end = loose && is_ascii_alnum_code(n.label);
    if (n.keyword != kNone && (shielding || n.keyword < input.best)) {
      reached.push_back({n.keyword, t.offset, true, word_end});
    }
    if (n.exception != kNone) reached.push_back({n.exception, t.offset, false, word_end});
  }
}

std::string_view PhraseAutomaton::text_of(std::uint32_t place) const {
  const Phrase& p = keywords_[place];
  return std::string_view(texts_.data() + p.text_begin, p.text_size);
}

std::string_view PhraseAutomaton::first_keyword(std::string_view content, Scratch& scratch) const {
  if (lowest_keyword_ == kNone || content.empty()) return std::string_view();
  const bool loose = mode_ == MatchMode::kLoose;
  const bool shielding = !exceptions_.empty();
  std::vector<PhraseThread>& current = scratch.current;
  std::vector<PhraseThread>& next = scratch.next;
  current.clear();
  scratch.pending.clear();
  scratch.unit_begin.clear();
  scratch.fillers.clear();
  scratch.hits.clear();
  scratch.shields.clear();
  scratch.cache.clear();

  std::uint32_t best = kNone;  // without exceptions: the best keyword found
  // The phrases reached with the unit before, kept until the unit after them is known.
  std::vector<PhraseReach>& pending = scratch.pending;
  const auto settle = [&](std::uint32_t unit, std::uint32_t end, bool alnum_after) {
    for (const PhraseReach& r : pending) {
      if (r.word_end && alnum_after) continue;
      const std::uint32_t begin = scratch.unit_begin[unit - r.offset];
      if (!r.keyword) {
        scratch.shields.push_back({begin, end, r.id});
      } else if (shielding) {
        scratch.hits.push_back({begin, end, r.id});
      } else {
        best = std::min(best, r.id);
      }
    }
    pending.clear();
  };

  std::uint32_t set = ThreadSetCache::kNone;  // the current threads' id in the cache, if there
  // The sizes of the sets one and two units back: while sets grow (a run starting up; in the
  // exact mode a thread starts at every other byte) each one is new, so they are stepped
  // directly, and the cache is used once a set is no larger than the one two units before.
  std::size_t count_1 = 0;
  std::size_t count_2 = 0;
  std::size_t next_start = 0;  // exact mode: the next character start
  std::uint16_t before = 0;    // loose mode: the folded character before this one (0: none)
  for (std::size_t pos = 0; pos < content.size();) {
    std::size_t size = 1;
    const std::uint16_t c = unit_code(content, pos, &size);
    const auto unit = static_cast<std::uint32_t>(scratch.unit_begin.size());
    if (unit > 0) {
      settle(unit - 1, static_cast<std::uint32_t>(pos), loose && is_ascii_alnum_code(c));
    }
    if (!shielding && best == lowest_keyword_) break;
    scratch.unit_begin.push_back(static_cast<std::uint32_t>(pos));
    if (loose && is_filler_character(c)) scratch.fillers.push_back(unit);
    const ThreadSetCache::Input input{
        c, loose ? !(is_ascii_alnum_code(c) && is_ascii_alnum_code(before)) : pos == next_start,
        best};

    const Slice<PhraseThread> threads = set != ThreadSetCache::kNone
                                            ? scratch.cache.threads(set)
                                            : Slice<PhraseThread>{current.data(), current.size()};
    const bool growing = threads.size > count_2;
    count_2 = count_1;
    count_1 = threads.size;
    if (threads.size >= kCachedSetSize && !growing) {
      if (set == ThreadSetCache::kNone) set = scratch.cache.intern(threads);
      const ThreadSetCache::Step* known = scratch.cache.find(set, input);
      ThreadSetCache::Step taken;
      if (known != nullptr) {
        taken = *known;
      } else {
        step(scratch.cache.threads(set), input, shielding, next, scratch.reached);
        taken = scratch.cache.add(set, input, {next.data(), next.size()},
                                  {scratch.reached.data(), scratch.reached.size()});
      }
      const Slice<PhraseReach> reaches = scratch.cache.reaches(taken);
      pending.assign(reaches.begin(), reaches.end());
      set = taken.next;
    } else {
      step(threads, input, shielding, next, pending);
      current.swap(next);
      set = ThreadSetCache::kNone;
    }
    if (!loose && pos == next_start) next_start += is_lead_byte(content[pos]) ? 2 : 1;
    before = c;
    pos += size;
  }
  if (!scratch.unit_begin.empty()) {
    settle(static_cast<std::uint32_t>(scratch.unit_begin.size()) - 1,
           static_cast<std::uint32_t>(content.size()), false);
  }

  if (!shielding) return best == kNone ? std::string_view() : text_of(best);
  best = resolve_shields(content, scratch);
  return best == kNone ? std::string_view() : text_of(best);
}

// The lowest place among the hits that no shield covers. A shield covers a hit that lies
// wholly inside it where, in the loose mode, no filler other than the exception's own
// characters begins from the hit's end to the shield's end: where the shield ends no later than
// the first such filler at or after the hit's end. The shields are taken in groups that agree on
// which fillers count (the exceptions without fillers, then each exception that holds some); for
// each group a tree over end positions gives the earliest beginning of a shield ending in a
// range, so each hit costs one query per group. All in the scratch's buffers.
std::uint32_t PhraseAutomaton::resolve_shields(std::string_view content, Scratch& scratch) const {
  const bool loose = mode_ == MatchMode::kLoose;
  const std::vector<Scratch::Span>& hits = scratch.hits;
  const std::vector<Scratch::Span>& shields = scratch.shields;
  std::vector<std::uint8_t>& covered = scratch.covered;
  covered.assign(hits.size(), 0);
  const std::size_t leaves = content.size() + 1;  // ends run from 0 to the content's size
  std::vector<std::uint32_t>& tree = scratch.tree;

  // The byte where the first filler at or after byte `from` that exception `x` (kNone: any
  // exception without fillers) does not hold begins; the content's size when none.
  const auto foreign_filler_from = [&](std::uint32_t x, std::uint32_t from) {
    if (!loose) return static_cast<std::uint32_t>(content.size());
    auto it = std::lower_bound(
        scratch.fillers.begin(), scratch.fillers.end(), from,
        [&](std::uint32_t unit, std::uint32_t b) { return scratch.unit_begin[unit] < b; });
    for (; it != scratch.fillers.end(); ++it) {
      const std::uint32_t at = scratch.unit_begin[*it];
      if (x == kNone) return at;
      std::size_t size = 1;
      const Phrase& p = exceptions_[x];
      if (!owns(p.own_begin, p.own_size, unit_code(content, at, &size))) return at;
    }
    return static_cast<std::uint32_t>(content.size());
  };
  const auto in_group = [&](std::uint32_t x, const Scratch::Span& shield) {
    return x == kNone ? !exceptions_[shield.id].holds_filler : shield.id == x;
  };
  const auto cover = [&](std::uint32_t x) {
    if (std::none_of(shields.begin(), shields.end(),
                     [&](const Scratch::Span& shield) { return in_group(x, shield); })) {
      return;
    }
    tree.assign(2 * leaves, kNone);
    for (const Scratch::Span& shield : shields) {
      if (!in_group(x, shield)) continue;
      std::uint32_t& leaf = tree[leaves + shield.end];
      leaf = std::min(leaf, shield.begin);
    }
    for (std::size_t i = leaves; i-- > 1;) tree[i] = std::min(tree[2 * i], tree[2 * i + 1]);
    for (std::size_t h = 0; h < hits.size(); ++h) {
      if (covered[h]) continue;
      // The earliest beginning of a shield ending in [hit end, the first foreign filler].
      std::size_t lo = leaves + hits[h].end;
      std::size_t hi = leaves + foreign_filler_from(x, hits[h].end) + 1;
      std::uint32_t earliest = kNone;
      for (; lo < hi; lo >>= 1, hi >>= 1) {
        if (lo & 1) earliest = std::min(earliest, tree[lo++]);
        if (hi & 1) earliest = std::min(earliest, tree[--hi]);
      }
      covered[h] = earliest <= hits[h].begin;
    }
  };
  cover(kNone);
  for (std::uint32_t x = 0; x < exceptions_.size(); ++x) {
    if (exceptions_[x].holds_filler) cover(x);
  }
  std::uint32_t best = kNone;
  for (std::size_t h = 0; h < hits.size(); ++h) {
    if (!covered[h]) best = std::min(best, hits[h].id);
  }
  return best;
}

std::size_t PhraseAutomaton::memory_bytes() const {
  return sizeof(*this) + texts_.capacity() + codes_.capacity() * sizeof(std::uint16_t) +
         own_codes_.capacity() * sizeof(std::uint16_t) +
         (keywords_.capacity() + exceptions_.capacity()) * sizeof(Phrase) +
         nodes_.capacity() * sizeof(Node) + labels_.capacity() * sizeof(std::uint16_t) +
         targets_.capacity() * sizeof(std::uint32_t) + owners_.capacity() * sizeof(Owner) +
         chain_starts_.capacity() * sizeof(ChainStart) +
         root_targets_.capacity() * sizeof(std::uint32_t);
}

}  // namespace qunguan
