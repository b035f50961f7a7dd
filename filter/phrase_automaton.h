// A keyword list and its exception phrases compiled for one walk over a message, for the
// groups that set a match mode or exceptions (match_rule.h says what matches). Groups with
// neither use KeywordAutomaton.
//
// The phrases, folded (loose mode) or as bytes (exact mode), form a trie; in the loose mode a
// phrase that holds a filler gets a chain of its own, since whether a filler may stand inside a
// match depends on the phrase's characters. The walk follows threads (phrase_thread.h): at each
// unit a thread takes the trie edge of the unit (in the pinyin mode: of each of its readings) and,
// in the loose and pinyin modes, may also stay where it
// is when the unit is a filler or a repeat of the character just matched (at most kMaxGap in a
// row); a repeat that is also the next character is taken, so the staying thread no longer
// stands for the phrases that go on with it. Each thread thus follows the rule exactly, and
// threads in the same state are one, kept with the earliest start (in the pinyin mode, threads
// that have let a filler or repeat pass are kept one per start: whether their match counts
// depends on the characters from their start, sound_veto.h). A walk over n units costs
// O(n) steps of the thread sets; sets met again (long runs of one character or pattern) are
// stepped from a cache in one look-up (thread_set_cache.h), so even the worst lists stay
// linear in the message. In the pinyin mode a phrase enters the trie once per variant
// (pinyin_units.h), and a syllable spelled in letters is a second way from the threads before its
// first letter to those after its last (pinyin_match_rule.h); what a thread reaches counts once
// the rule on substituted characters (sound_veto.h) lets it, checked when it is settled. Without
// exceptions, threads that can only reach keywords listed after the best one found are dropped, and
// the walk ends at the first listed keyword.
#ifndef QUNGUAN_FILTER_PHRASE_AUTOMATON_H_
#define QUNGUAN_FILTER_PHRASE_AUTOMATON_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "filter/match_settings.h"
#include "filter/phrase_thread.h"
#include "filter/sound_veto.h"
#include "filter/thread_set_cache.h"
#include "text/gbk_text.h"

namespace qunguan {

// Immutable once built; const calls may run on several threads at once, each with its own
// Scratch.
class PhraseAutomaton {
 public:
  // Pinyin mode: the most threads (matches under way) followed at once. A character of several
  // readings starts a thread per reading and a phrase enters the trie once per choice of
  // readings, so a long run of such characters against a long phrase of them would keep
  // thousands alive (a keyword of 2,000 "都" against a message of them). Past the budget only
  // the half that began first and the half that began last are followed: the long matches that
  // started at a run's beginning and the short ones that start at its end go on, the ones that
  // began in its middle are dropped. Ordinary lists and messages stay below it (a thread per
  // keyword under way and reading, and one per start for those that let a filler or repeat
  // pass); what can go past it is a run of characters of several
  // readings, in the message, inside a keyword or exception with as many (where the choices of
  // readings of one start may then be cut to those the budget keeps). With the budget every
  // unit costs at most a fixed amount, so a walk stays linear in the message whatever the list:
  // about 2.5 ms per 4 KiB for the worst shapes (bench/RESULTS.md).
  static constexpr std::size_t kThreadBudget = 24;

  // Working memory of a walk, kept by the caller between walks so that a message allocates
  // nothing once the buffers have grown to its size; only the cache of large thread sets
  // (above two dozen threads at once, which ordinary lists and messages seldom reach) allocates
  // its entries, and empties itself beyond about 3 MB.
  struct Scratch {
    struct Span {
      std::uint32_t begin;
      std::uint32_t end;
      std::uint32_t id;  // the keyword's list place, or the exception's index
    };
    std::vector<PhraseThread> current, next;
    std::vector<PhraseReach> reached, pending;
    std::vector<std::uint32_t> unit_begin;  // the byte where each unit read so far begins
    std::vector<std::uint32_t> fillers;     // loose mode: the units that are fillers
    std::vector<Span> hits, shields;
    // After first_keyword(): the match of the keyword it returned (the first one the walk
    // settled, or the first no shield covers); unset when it returned none.
    Span found{};
    std::vector<std::uint8_t> covered;  // by hit
    std::vector<std::uint32_t> tree;    // shields' earliest beginnings by end, as a tree
    ThreadSetCache cache;
    // Pinyin mode: the threads before each of the last letters read (a syllable is spelled in at
    // most six), the spellings under way (the unit of their first letter), and the threads a
    // completed spelling leads to.
    struct Saved {
      std::vector<PhraseThread> threads;
      bool may_start = false;
    };
    static constexpr std::size_t kSaved = 8;
    std::array<Saved, kSaved> saved;
    struct Spelling {
      std::uint32_t first;
      std::int16_t state;
    };
    std::vector<Spelling> spellings;
    std::vector<PhraseThread> arrivals;
    SubstituteScan substitutes;  // pinyin mode: where the matches hold substituted characters
    // Pinyin mode: the most matches followed at once (see kThreadBudget); tests of the rule set
    // it higher.
    std::size_t thread_budget = kThreadBudget;
  };

  // Compiles the items of `list` and of `exceptions` as list_items gives them, empty ones
  // skipped. Time and memory in proportion to their length: memory_bytes() is at most 40 bytes
  // per byte of the two lists, plus 1 KiB per distinct first byte of their first characters (at
  // most 256 KiB). In the pinyin mode a phrase enters once per variant: a phrase whose
  // characters have several readings costs up to kMaxPinyinVariants (64) times as much (one
  // GBK character in 25 has several readings in the table, so an ordinary list costs a little
  // more than in the loose mode).
  PhraseAutomaton(MatchMode mode, std::string_view list, bool drop_unterminated_last,
                  std::string_view exceptions, bool drop_unterminated_last_exception);

  // The first listed keyword with a match in `content` that no exception's match shields, as
  // listed (viewing this object's copy); the empty view when none.
  std::string_view first_keyword(std::string_view content, Scratch& scratch) const;

  std::size_t memory_bytes() const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kRoot = 0;

  // Builds the automaton in the constructor's steps (phrase_automaton_build.cc).
  class Builder;

  struct Phrase {
    std::uint32_t text_begin, text_size;    // in texts_
    std::uint32_t codes_begin, codes_size;  // in codes_
    std::uint32_t own_begin, own_size;      // its distinct units, sorted, in own_codes_
    bool holds_filler;
    std::uint32_t chars_begin, chars_size;        // pinyin mode: own_characters(), in chars_
    std::uint32_t readings_begin, readings_size;  // pinyin mode: their readings, in readings_
  };
  struct Node {
    std::uint32_t first_edge = 0;
    std::uint32_t edge_count = 0;
    std::uint16_t label = 0;             // the character on the edge into it
    bool double_child = false;           // it has an edge of its own label
    std::uint32_t owner = kNone;         // on a phrase's own chain: its place in owners_
    std::uint32_t keyword = kNone;       // lowest list place of a keyword ending here
    std::uint32_t exception = kNone;     // an exception ending here (index in exceptions_)
    std::uint32_t lowest_below = kNone;  // lowest list place of a keyword at or below it
  };
  struct ChainStart {
    std::uint16_t code;
    std::uint32_t node;
  };

  std::uint32_t child(std::uint32_t node, std::uint16_t code) const;
  void build_syllable_rows();
  std::uint16_t unit_code(std::string_view content, std::size_t pos, std::size_t* size) const;
  bool owns(std::uint32_t own_begin, std::uint32_t own_size, std::uint16_t code) const;
  struct Owner {
    std::uint32_t own_begin, own_size;
  };
  // The walk of first_keyword() in one mode.
  template <MatchMode kMode>
  std::string_view walk(std::string_view content, Scratch& scratch) const;
  // One step of every thread of `current` over the unit `input.unit`: the next threads (one per
  // state; in state order when there are enough for the cache) and the phrases they reach. One
  // function per mode, so that the exact and loose walks carry none of the pinyin mode's readings.
  template <MatchMode kMode>
  // (pinyin mode: at most `budget` of them, kThreadBudget).
  void step(Slice<PhraseThread> current, ThreadSetCache::Input input, bool shielding,
            std::size_t budget, std::vector<PhraseThread>& next,
            std::vector<PhraseReach>& reached) const;
  // The threads that begin with `code`, `offset` units back, added to `next`.
  void start(std::uint16_t code, std::uint32_t offset, std::uint32_t best, bool shielding,
             std::vector<PhraseThread>& next) const;
  // Pinyin mode, once unit `unit` (folded `c`) is stepped: the spellings under way go on with
  // it, and each syllable one completes is taken from the threads saved before its first letter;
  // the threads it leads to join the current ones (taken out of the cache: `set` becomes kNone)
  // and the phrases they reach join the pending ones.
  // `run_break`: a letter `c` begins a new letter run (its case rises from the letter before).
  void spell(std::uint32_t unit, std::uint16_t c, bool run_break, std::uint32_t best,
             bool shielding, Scratch& scratch, std::uint32_t& set) const;
  // Pinyin mode: whether thread `t` may not take its node's child of `code`: a repeat barred it
  // (PhraseThread::barred_from), or `code` is a further reading of its `also` character.
  bool barred(const PhraseThread& t, std::uint16_t label, std::uint16_t code) const;
  std::uint32_t resolve_shields(std::string_view content, Scratch& scratch) const;
  // The phrases that end at `node`, reached `offset` units after their start, added to `reached`
  // (keywords only when listed before `best`, unless shielding).
  template <MatchMode kMode>
  void reach(std::uint32_t node, std::uint32_t offset, bool word_end, bool gapped,
             std::uint32_t best, bool shielding, std::vector<PhraseReach>& reached) const;
  // Pinyin mode: whether the message's bytes [begin, end) hold one of the phrase's own
  // characters or a letter (pinyin_units.h); always true in the other modes.
  bool counts(const Phrase& phrase, std::string_view content, std::uint32_t begin,
              std::uint32_t end) const;
  std::basic_string_view<std::uint16_t> own_of(const Phrase& phrase) const;
  PhraseSounds sounds_of(const Phrase& phrase) const;
  // Pinyin mode: whether the match `r`, over units up to `unit` and bytes [begin, end), counts
  // (counts() and the rule on substituted characters, sound_veto.h).
  bool sound_counts(const PhraseReach& r, std::uint32_t unit, std::uint32_t begin,
                    std::uint32_t end, std::string_view content, Scratch& scratch) const;
  std::string_view text_of(std::uint32_t place) const;

  MatchMode mode_;
  const std::uint64_t* reading_codes_;  // pinyin mode: reading_code_table(), else null
  std::vector<char> texts_;             // the keywords' listed bytes
  std::vector<std::uint16_t> codes_;    // the phrases' folded characters (or bytes)
  std::vector<std::uint16_t> own_codes_;
  std::vector<std::uint16_t> chars_;
  std::vector<std::uint16_t> readings_;
  ListedPairs listed_pairs_;  // pinyin mode: the words that never veto (sound_veto.h)
  // Pinyin mode: the phrases ending at node n are end_phrases_[end_first_[n], end_first_[n + 1]).
  struct PhraseEnd {
    std::uint32_t id;
    bool keyword;
  };
  std::vector<std::uint32_t> end_first_;
  std::vector<PhraseEnd> end_phrases_;
  std::vector<Phrase> keywords_;  // by list place; empty items have codes_size 0
  std::vector<Phrase> exceptions_;
  std::vector<Node> nodes_;            // nodes_[0] is the root
  std::vector<std::uint8_t> ends_;     // by node: 1 when a phrase ends there (a short look-up)
  std::vector<std::uint16_t> labels_;  // edge labels, grouped by source, sorted
  std::vector<std::uint32_t> targets_;
  std::vector<Owner> owners_;             // the phrases with chains of their own
  std::vector<ChainStart> chain_starts_;  // the first nodes of the phrases' own chains, by code
  // The root's edges as a table: root_page_[code >> 8] is 0 when no edge's label has that high
  // byte, else 1 + the page in root_targets_ (256 entries per page, kNone for no edge).
  std::array<std::uint16_t, 256> root_page_;
  std::vector<std::uint32_t> root_targets_;
  std::uint32_t lowest_keyword_ = kNone;
  // Pinyin mode: the syllable edges of each node with more than a few edges, as one bit per
  // syllable, so that a reading the node has no edge for (nearly every one a walk asks for)
  // costs one look-up instead of a search. Syllables past kRowSyllables keep the search.
  static constexpr std::size_t kRowWords = 8;
  static constexpr std::size_t kRowSyllables = kRowWords * 64;
  struct SyllableRow {
    std::uint32_t first;                        // its first syllable edge, among its edges
    std::array<std::uint16_t, kRowWords> rank;  // its syllable edges in the words before
    std::array<std::uint64_t, kRowWords> bits;  // bit s: an edge of syllable s
  };
  std::vector<std::uint32_t> row_of_;  // by node: its place in rows_, or kNone
  std::vector<SyllableRow> rows_;
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_PHRASE_AUTOMATON_H_
