// Building a PhraseAutomaton, in the steps the constructor names: the phrase table, the trie of
// the phrases sorted by their units, the chains of the phrases that hold a filler, each node's
// lowest keyword below it, the pinyin mode's end lists, the edges laid out with the root's page,
// and the nodes' flags. phrase_automaton.cc walks what they build.
#include <algorithm>
#include <bitset>
#include <tuple>

#include "filter/edge_layout.h"
#include "filter/phrase_automaton.h"
#include "filter/pinyin_units.h"
#include "text/gbk_fold.h"
#include "text/list_text.h"

namespace qunguan {

// What the construction needs only while it runs: the further variants of the phrases, the
// phrases in the order they enter the trie, the edges before they are laid out, each node's
// parent, and (pinyin mode) every phrase ending at each node.
class PhraseAutomaton::Builder {
 public:
  explicit Builder(PhraseAutomaton& automaton) : a_(automaton) {}

  // The keywords and exceptions with their units, and the words that never veto.
  void add_phrases(std::string_view list, bool drop_unterminated_last, std::string_view exceptions,
                   bool drop_unterminated_last_exception);
  // The phrases without fillers sorted by their units, those with fillers apart.
  void sort_phrases();
  // The shared trie of the sorted phrases, built in one walk, each node's edges in label order.
  void build_sorted_trie();
  // A chain of its own for each phrase that holds a filler.
  void build_filler_chains();
  // Each node's lowest list place of a keyword at or below it.
  void carry_lowest_places();
  // Pinyin mode: the phrases ending at each node, as one list by node.
  void list_pinyin_ends();
  // The edges laid out by source, and the root's edges as a table of pages.
  void lay_out_edges_and_root_page();
  // The short look-up of the nodes where a phrase ends, the syllable rows (pinyin mode) and the
  // nodes with an edge of their own label.
  void mark_nodes();
  // The built arrays trimmed to their sizes.
  void shrink();

 private:
  // A phrase's further variants (pinyin mode), with the keyword's place or exception's index.
  struct Variant {
    Phrase phrase;
    std::uint32_t id;
    bool is_keyword;
  };
  struct Entry {
    const Phrase* phrase;
    std::uint32_t id;
    bool is_keyword;
  };
  struct Edge {
    std::uint32_t source;
    std::uint16_t label;
    std::uint32_t target;
  };
  struct End {
    std::uint32_t node;
    PhraseEnd phrase;
  };

  std::vector<PinyinUnits> variants_of(std::string_view text) const;
  Phrase add_phrase(std::string_view text, bool keep_text, const PinyinUnits& units);
  std::basic_string_view<std::uint16_t> units(const Phrase& p) const;
  std::uint32_t add_node(std::uint16_t label, std::uint32_t parent, std::uint32_t owner);
  void mark_end(std::uint32_t node, const Entry& entry);

  PhraseAutomaton& a_;
  std::vector<Variant> variants_;
  std::vector<Entry> entries_;     // the phrases of the shared trie, in trie order
  std::vector<Entry> own_chains_;  // the phrases that hold a filler
  std::vector<Edge> edges_;
  std::vector<std::uint32_t> parent_;
  // Pinyin mode: every phrase ending at each node, since phrases of one reading path may differ
  // in their own characters (counts()).
  std::vector<End> phrase_ends_;
};

PhraseAutomaton::PhraseAutomaton(MatchMode mode, std::string_view list, bool drop_unterminated_last,
                                 std::string_view exceptions, bool drop_unterminated_last_exception)
    : mode_(mode),
      reading_codes_(mode == MatchMode::kPinyin ? reading_code_table() : nullptr),
      root_page_{} {
  Builder builder(*this);
  builder.add_phrases(list, drop_unterminated_last, exceptions, drop_unterminated_last_exception);
  builder.sort_phrases();
  builder.build_sorted_trie();
  builder.build_filler_chains();
  builder.carry_lowest_places();
  if (mode == MatchMode::kPinyin) builder.list_pinyin_ends();
  builder.lay_out_edges_and_root_page();
  builder.mark_nodes();
  builder.shrink();
}

// Each phrase's units: folded characters in loose mode, bytes in exact mode; in the pinyin mode
// one unit sequence per variant (pinyin_units.h), each a phrase of the trie.
std::vector<PinyinUnits> PhraseAutomaton::Builder::variants_of(std::string_view text) const {
  if (a_.mode_ == MatchMode::kPinyin) return pinyin_variants(text);
  PinyinUnits units;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t size = 1;
    units.push_back(a_.unit_code(text, pos, &size));
    pos += size;
  }
  return std::vector<PinyinUnits>{units};
}

PhraseAutomaton::Phrase PhraseAutomaton::Builder::add_phrase(std::string_view text, bool keep_text,
                                                             const PinyinUnits& units) {
  const bool loose = a_.mode_ != MatchMode::kExact;
  Phrase phrase{static_cast<std::uint32_t>(a_.texts_.size()),
                0,
                static_cast<std::uint32_t>(a_.codes_.size()),
                0,
                static_cast<std::uint32_t>(a_.own_codes_.size()),
                0,
                false,
                static_cast<std::uint32_t>(a_.chars_.size()),
                0,
                static_cast<std::uint32_t>(a_.readings_.size()),
                0};
  if (a_.mode_ == MatchMode::kPinyin) {
    const PinyinUnits own = own_characters(text);
    a_.chars_.insert(a_.chars_.end(), own.begin(), own.end());
    phrase.chars_size = static_cast<std::uint32_t>(own.size());
    const std::vector<std::uint16_t> readings =
        readings_of(std::basic_string_view<std::uint16_t>(own.data(), own.size()));
    a_.readings_.insert(a_.readings_.end(), readings.begin(), readings.end());
    phrase.readings_size = static_cast<std::uint32_t>(readings.size());
  }
  if (keep_text) {
    a_.texts_.insert(a_.texts_.end(), text.begin(), text.end());
    phrase.text_size = static_cast<std::uint32_t>(text.size());
  }
  for (const std::uint16_t code : units) {
    a_.codes_.push_back(code);
    phrase.holds_filler |= loose && is_filler_character(code);
  }
  phrase.codes_size = static_cast<std::uint32_t>(a_.codes_.size()) - phrase.codes_begin;
  if (phrase.holds_filler) {
    std::vector<std::uint16_t>& own = a_.own_codes_;
    own.insert(own.end(), a_.codes_.begin() + phrase.codes_begin, a_.codes_.end());
    std::sort(own.begin() + phrase.own_begin, own.end());
    own.erase(std::unique(own.begin() + phrase.own_begin, own.end()), own.end());
    phrase.own_size = static_cast<std::uint32_t>(own.size()) - phrase.own_begin;
  }
  return phrase;
}

void PhraseAutomaton::Builder::add_phrases(std::string_view list, bool drop_unterminated_last,
                                           std::string_view exceptions,
                                           bool drop_unterminated_last_exception) {
  const bool pinyin = a_.mode_ == MatchMode::kPinyin;
  for (const GbkText& item : list_items(list, drop_unterminated_last)) {
    const std::vector<PinyinUnits> units = variants_of(item);
    if (pinyin) a_.listed_pairs_.add(item);
    const auto place = static_cast<std::uint32_t>(a_.keywords_.size());
    a_.keywords_.push_back(add_phrase(item, true, units[0]));
    for (std::size_t v = 1; v < units.size(); ++v) {
      variants_.push_back({add_phrase(item, false, units[v]), place, true});
    }
  }
  for (const GbkText& item : list_items(exceptions, drop_unterminated_last_exception)) {
    if (item.empty()) continue;
    const std::vector<PinyinUnits> units = variants_of(item);
    if (pinyin) a_.listed_pairs_.add(item);
    const auto index = static_cast<std::uint32_t>(a_.exceptions_.size());
    a_.exceptions_.push_back(add_phrase(item, false, units[0]));
    for (std::size_t v = 1; v < units.size(); ++v) {
      variants_.push_back({add_phrase(item, false, units[v]), index, false});
    }
  }
  a_.listed_pairs_.finish();
}

std::basic_string_view<std::uint16_t> PhraseAutomaton::Builder::units(const Phrase& p) const {
  return std::basic_string_view<std::uint16_t>(a_.codes_.data() + p.codes_begin, p.codes_size);
}

// The shared phrases sorted by their units, so that the trie is built in one walk and each
// node's edges come out sorted (as in KeywordAutomaton); keywords before exceptions, by place.
// The phrases holding a filler get chains of their own after them.
void PhraseAutomaton::Builder::sort_phrases() {
  const auto sort_in = [&](const Phrase& p, std::uint32_t id, bool is_keyword) {
    (p.holds_filler ? own_chains_ : entries_).push_back({&p, id, is_keyword});
  };
  for (std::uint32_t i = 0; i < a_.keywords_.size(); ++i) {
    if (a_.keywords_[i].codes_size != 0) sort_in(a_.keywords_[i], i, true);
  }
  for (std::uint32_t i = 0; i < a_.exceptions_.size(); ++i) sort_in(a_.exceptions_[i], i, false);
  for (const Variant& v : variants_) sort_in(v.phrase, v.id, v.is_keyword);
  std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    return units(*a.phrase) < units(*b.phrase);
  });
}

std::uint32_t PhraseAutomaton::Builder::add_node(std::uint16_t label, std::uint32_t parent,
                                                 std::uint32_t owner) {
  const auto node = static_cast<std::uint32_t>(a_.nodes_.size());
  Node n;
  n.label = label;
  n.owner = owner;
  a_.nodes_.push_back(n);
  parent_.push_back(parent);
  return node;
}

void PhraseAutomaton::Builder::mark_end(std::uint32_t node, const Entry& entry) {
  if (a_.mode_ == MatchMode::kPinyin) phrase_ends_.push_back({node, {entry.id, entry.is_keyword}});
  Node& end = a_.nodes_[node];
  if (entry.is_keyword) {
    end.keyword = std::min(end.keyword, entry.id);
    a_.lowest_keyword_ = std::min(a_.lowest_keyword_, entry.id);
  } else if (end.exception == kNone) {
    end.exception = entry.id;
  }
}

void PhraseAutomaton::Builder::build_sorted_trie() {
  parent_.push_back(kRoot);
  a_.nodes_.push_back(Node{});
  std::vector<std::uint32_t> path{kRoot};
  std::basic_string_view<std::uint16_t> previous;
  for (const Entry& entry : entries_) {
    const auto u = units(*entry.phrase);
    const std::size_t common =
        std::mismatch(u.begin(), u.begin() + std::min(u.size(), previous.size()), previous.begin())
            .first -
        u.begin();
    path.resize(common + 1);
    for (std::size_t d = common; d < u.size(); ++d) {
      const std::uint32_t node = add_node(u[d], path.back(), kNone);
      edges_.push_back({path.back(), u[d], node});
      path.push_back(node);
    }
    mark_end(path.back(), entry);
    previous = u;
  }
}

void PhraseAutomaton::Builder::build_filler_chains() {
  for (const Entry& entry : own_chains_) {
    const auto u = units(*entry.phrase);
    std::uint32_t at = kRoot;
    const auto owner = static_cast<std::uint32_t>(a_.owners_.size());
    a_.owners_.push_back({entry.phrase->own_begin, entry.phrase->own_size});
    for (std::size_t d = 0; d < u.size(); ++d) {
      const std::uint32_t node = add_node(u[d], at, owner);
      if (at == kRoot) {
        a_.chain_starts_.push_back({u[d], node});
      } else {
        edges_.push_back({at, u[d], node});
      }
      at = node;
    }
    mark_end(at, entry);
  }
  std::stable_sort(a_.chain_starts_.begin(), a_.chain_starts_.end(),
                   [](const ChainStart& a, const ChainStart& b) { return a.code < b.code; });
}

// Children come after their parents: one backward sweep carries each subtree's lowest place up.
void PhraseAutomaton::Builder::carry_lowest_places() {
  std::vector<Node>& nodes = a_.nodes_;
  for (std::uint32_t n = static_cast<std::uint32_t>(nodes.size()); n-- > 0;) {
    Node& node = nodes[n];
    node.lowest_below = std::min(node.lowest_below, node.keyword);
    if (n != kRoot) {
      nodes[parent_[n]].lowest_below = std::min(nodes[parent_[n]].lowest_below, node.lowest_below);
    }
  }
}

void PhraseAutomaton::Builder::list_pinyin_ends() {
  std::sort(phrase_ends_.begin(), phrase_ends_.end(), [](const End& a, const End& b) {
    return std::tie(a.node, a.phrase.keyword, a.phrase.id) <
           std::tie(b.node, b.phrase.keyword, b.phrase.id);
  });
  std::vector<std::uint32_t>& first = a_.end_first_;
  first.assign(a_.nodes_.size() + 1, 0);
  for (const End& e : phrase_ends_) {
    a_.end_phrases_.push_back(e.phrase);
    ++first[e.node + 1];
  }
  for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
}

void PhraseAutomaton::Builder::lay_out_edges_and_root_page() {
  lay_out_edges(a_.nodes_, edges_, a_.labels_, a_.targets_);
  const Node& root = a_.nodes_[kRoot];
  for (std::uint32_t e = root.first_edge; e < root.first_edge + root.edge_count; ++e) {
    const std::uint16_t label = a_.labels_[e];
    std::uint16_t& page = a_.root_page_[label >> 8];
    if (page == 0) {
      a_.root_targets_.resize(a_.root_targets_.size() + 256, kNone);
      page = static_cast<std::uint16_t>(a_.root_targets_.size() / 256);
    }
    a_.root_targets_[(page - 1) * 256 + (label & 0xFF)] = a_.targets_[e];
  }
}

void PhraseAutomaton::Builder::mark_nodes() {
  std::vector<Node>& nodes = a_.nodes_;
  a_.ends_.resize(nodes.size());
  for (std::uint32_t n = 0; n < nodes.size(); ++n) {
    a_.ends_[n] = nodes[n].keyword != kNone || nodes[n].exception != kNone;
  }
  if (a_.mode_ == MatchMode::kPinyin) a_.build_syllable_rows();
  // The root's edges have no label of their own to repeat; the others are searched as child()
  // finds them without its look-up tables.
  for (std::uint32_t n = 1; n < nodes.size(); ++n) {
    const std::uint16_t* first = a_.labels_.data() + nodes[n].first_edge;
    nodes[n].double_child = find_label(first, nodes[n].edge_count, nodes[n].label) != nullptr;
  }
}

void PhraseAutomaton::Builder::shrink() {
  a_.nodes_.shrink_to_fit();
  a_.texts_.shrink_to_fit();
  a_.codes_.shrink_to_fit();
  a_.own_codes_.shrink_to_fit();
  a_.chars_.shrink_to_fit();
  a_.readings_.shrink_to_fit();
  a_.ends_.shrink_to_fit();
  a_.end_first_.shrink_to_fit();
  a_.end_phrases_.shrink_to_fit();
  a_.owners_.shrink_to_fit();
  a_.chain_starts_.shrink_to_fit();
  a_.root_targets_.shrink_to_fit();
  a_.row_of_.shrink_to_fit();
  a_.rows_.shrink_to_fit();
}

// Pinyin mode: a row for each node with more than kLinearEdges edges (syllable edges past
// kRowSyllables keep the search).
void PhraseAutomaton::build_syllable_rows() {
  row_of_.assign(nodes_.size(), kNone);
  for (std::uint32_t n = 1; n < nodes_.size(); ++n) {
    const Node& node = nodes_[n];
    if (node.edge_count <= kLinearEdges) continue;
    const std::uint16_t* labels = labels_.data() + node.first_edge;
    const std::uint16_t* first =
        std::lower_bound(labels, labels + node.edge_count, kSyllableCodeBase);
    SyllableRow row{static_cast<std::uint32_t>(first - labels), {}, {}};
    for (const std::uint16_t* l = first; l != labels + node.edge_count; ++l) {
      const std::uint32_t s = *l - kSyllableCodeBase;
      if (s >= kRowSyllables) break;
      row.bits[s / 64] |= std::uint64_t{1} << (s % 64);
    }
    std::uint16_t before = 0;
    for (std::size_t w = 0; w < kRowWords; ++w) {
      row.rank[w] = before;
      // std::bitset counts without the processor's instruction unless the build asks for it.
      before = static_cast<std::uint16_t>(before + std::bitset<64>(row.bits[w]).count());
    }
    row_of_[n] = static_cast<std::uint32_t>(rows_.size());
    rows_.push_back(row);
  }
}

}  // namespace qunguan
