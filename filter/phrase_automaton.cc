// The walk of a PhraseAutomaton over a message (phrase_automaton.h); phrase_automaton_build.cc
// builds it.
#include "filter/phrase_automaton.h"

#include <algorithm>
#include <type_traits>

#include "filter/edge_layout.h"
#include "filter/match_rule.h"
#include "filter/pinyin_units.h"
#include "filter/sound_veto.h"
#include "pinyin/syllable_speller.h"
#include "text/gbk_fold.h"

namespace qunguan {
namespace {

// Above this many threads a set's steps go through the cache; below it a step costs less than
// the look-up.
constexpr std::size_t kCachedSetSize = 24;

// Population count without the instruction, which not every processor the module runs on has.
inline std::uint32_t bits_set(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// The unit that begins at byte `pos` and its size: the byte in the exact mode, else the folded
// character.
template <bool kLoose>
[[gnu::always_inline]] inline std::uint16_t unit_at(std::string_view text, std::size_t pos,
                                                    std::size_t* size) {
  if (!kLoose) {
    *size = 1;
    return static_cast<unsigned char>(text[pos]);
  }
  const GbkCharacter c = character_at(text, pos);
  *size = c.size;
  return fold_gbk_character(c.code);
}

// Pinyin mode: whether the character of `size` bytes at `pos` is an upper-case letter as
// written (ASCII or full width).
inline bool is_upper_letter(std::string_view text, std::size_t pos, std::size_t size) {
  const auto first = static_cast<unsigned char>(text[pos]);
  if (size == 1) return first >= 'A' && first <= 'Z';
  return first == 0xA3 && static_cast<unsigned char>(text[pos + 1]) >= 0xC1 &&
         static_cast<unsigned char>(text[pos + 1]) <= 0xDA;
}

// Pinyin mode: whether folded characters `a` (upper-case as written: `a_upper`) and `b`, a right
// before b, belong to one word: digits, or letters of one run (a rise from lower to upper case
// begins a new one).
inline bool letters_or_digits_joined(std::uint16_t a, bool a_upper, std::uint16_t b, bool b_upper) {
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return true;
  return a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z' && !(b_upper && !a_upper);
}

// State order, and in one state (gapped threads of several starts) the one that began first
// first.
[[gnu::always_inline]] inline bool state_order(const PhraseThread& a, const PhraseThread& b) {
  if (a.node != b.node) return a.node < b.node;
  const std::uint32_t sa = a.at_node();
  const std::uint32_t sb = b.at_node();
  return sa < sb || (sa == sb && a.offset > b.offset);
}

// Keeps one thread per state, the one that began first, in state order (gapped threads: one
// per state and start, PhraseThread::merges_with).
[[gnu::always_inline]] inline void one_per_state(std::vector<PhraseThread>& threads) {
  if (threads.size() < 2) return;
  const auto order = state_order;
  if (threads.size() == 2) {
    if (order(threads[1], threads[0])) std::swap(threads[0], threads[1]);
    if (threads[0].merges_with(threads[1])) threads.pop_back();
    return;
  }
  if (!std::is_sorted(threads.begin(), threads.end(), order)) {
    std::sort(threads.begin(), threads.end(), order);
  }
  threads.erase(
      std::unique(threads.begin(), threads.end(),
                  [](const PhraseThread& a, const PhraseThread& b) { return a.merges_with(b); }),
      threads.end());
}

// Pinyin mode: keeps the `budget / 2` threads of `threads` (as one_per_state leaves them) that
// began first and as many that began last, in that order; all when there are no more than
// `budget`. Ties between threads of one start go by state, so the choice is one.
void keep_within_budget(std::vector<PhraseThread>& threads, std::size_t budget) {
  if (threads.size() <= budget) return;
  const auto first_begun = [](const PhraseThread& a, const PhraseThread& b) {
    return a.offset != b.offset ? a.offset > b.offset : a < b;
  };
  const std::size_t half = budget / 2;
  std::nth_element(threads.begin(), threads.begin() + half, threads.end(), first_begun);
  std::nth_element(threads.begin() + half, threads.end() - (budget - half), threads.end(),
                   first_begun);
  threads.erase(threads.begin() + half, threads.end() - (budget - half));
  std::sort(threads.begin(), threads.end(), state_order);
}

}  // namespace

std::uint16_t PhraseAutomaton::unit_code(std::string_view text, std::size_t pos,
                                         std::size_t* size) const {
  return mode_ == MatchMode::kExact ? unit_at<false>(text, pos, size)
                                    : unit_at<true>(text, pos, size);
}

[[gnu::always_inline]] inline std::uint32_t PhraseAutomaton::child(std::uint32_t node,
                                                                   std::uint16_t code) const {
  if (node == kRoot) {
    const std::uint16_t page = root_page_[code >> 8];
    return page == 0 ? kNone : root_targets_[(page - 1) * 256 + (code & 0xFF)];
  }
  const Node& n = nodes_[node];
  const std::uint32_t s = static_cast<std::uint32_t>(code) - kSyllableCodeBase;
  if (s < kRowSyllables && !row_of_.empty() && row_of_[node] != kNone) {
    const SyllableRow& row = rows_[row_of_[node]];
    const std::uint64_t word = row.bits[s / 64];
    const std::uint64_t bit = std::uint64_t{1} << (s % 64);
    if ((word & bit) == 0) return kNone;
    return targets_[n.first_edge + row.first + row.rank[s / 64] + bits_set(word & (bit - 1))];
  }
  const std::uint16_t* found = find_label(labels_.data() + n.first_edge, n.edge_count, code);
  return found == nullptr ? kNone : targets_[found - labels_.data()];
}

bool PhraseAutomaton::owns(std::uint32_t own_begin, std::uint32_t own_size,
                           std::uint16_t code) const {
  const std::uint16_t* first = own_codes_.data() + own_begin;
  return std::binary_search(first, first + own_size, code);
}

[[gnu::always_inline]] inline void PhraseAutomaton::start(std::uint16_t code, std::uint32_t offset,
                                                          std::uint32_t best, bool shielding,
                                                          std::vector<PhraseThread>& next) const {
  const bool every_node = shielding || best == kNone;
  const auto wanted = [&](std::uint32_t node) {
    return every_node || nodes_[node].lowest_below < best;
  };
  const std::uint32_t to = child(kRoot, code);
  if (to != kNone && wanted(to)) next.push_back({to, offset, 0, 0, 0, 0});
  if (chain_starts_.empty()) return;
  const auto [first, last] =
      std::equal_range(chain_starts_.begin(), chain_starts_.end(), ChainStart{code, 0},
                       [](const ChainStart& a, const ChainStart& b) { return a.code < b.code; });
  for (auto it = first; it != last; ++it) {
    if (wanted(it->node)) next.push_back({it->node, offset, 0, 0, 0, 0});
  }
}

bool PhraseAutomaton::barred(const PhraseThread& t, std::uint16_t label, std::uint16_t code) const {
  if (t.barred_from(label, code)) return true;
  return t.also != 0 && code != label && pinyin_codes(reading_codes_, t.also).holds(code);
}

void PhraseAutomaton::spell(std::uint32_t unit, std::uint16_t c, bool run_break, std::uint32_t best,
                            bool shielding, Scratch& scratch, std::uint32_t& set) const {
  std::vector<Scratch::Spelling>& spellings = scratch.spellings;
  const bool letter = c >= 'a' && c <= 'z';
  // A tone digit completes the syllables spelled right before it; any other non-letter ends
  // the spellings.
  const bool tone = c >= '1' && c <= '5';
  if (!letter && !tone) {
    spellings.clear();
    return;
  }
  if (letter) {
    if (run_break) spellings.clear();
    std::size_t kept = 0;
    for (Scratch::Spelling& s : spellings) {
      s.state = spell_letter(s.state, static_cast<char>(c));
      if (s.state != kNoSpelling) spellings[kept++] = s;
    }
    spellings.resize(kept);
    const std::int16_t first = spell_letter(kSpellingStart, static_cast<char>(c));
    if (first != kNoSpelling) spellings.push_back({unit, first});
  }

  std::vector<PhraseThread>& arrivals = scratch.arrivals;
  arrivals.clear();
  const bool every_node = shielding || best == kNone;
  const auto wanted = [&](std::uint32_t node) {
    return every_node || nodes_[node].lowest_below < best;
  };
  for (const Scratch::Spelling& s : spellings) {
    const int syllable = spelled_syllable(s.state);
    if (syllable < 0) continue;
    const std::uint16_t code = syllable_code(syllable);
    const Scratch::Saved& from = scratch.saved[s.first % Scratch::kSaved];
    const std::uint32_t length = unit - s.first + 1;
    const std::size_t first_new = arrivals.size();
    if (from.may_start) start(code, length - 1, best, shielding, arrivals);
    for (const PhraseThread& t : from.threads) {
      const Node& n = nodes_[t.node];
      if (n.edge_count == 0 || !wanted(t.node) || barred(t, n.label, code)) continue;
      const std::uint32_t to = child(t.node, code);
      if (to != kNone && wanted(to)) {
        arrivals.push_back({to, t.offset + length, 0, 0, t.gapped, 0});
      }
    }
    // A spelled syllable ends with a letter or a tone digit: none of its word may follow.
    for (std::size_t i = first_new; i < arrivals.size(); ++i) {
      reach<MatchMode::kPinyin>(arrivals[i].node, arrivals[i].offset, true, arrivals[i].gapped,
                                best, shielding, scratch.pending);
    }
  }
  if (tone) spellings.clear();
  if (arrivals.empty()) return;
  if (set != ThreadSetCache::kNone) {
    const Slice<PhraseThread> held = scratch.cache.threads(set);
    scratch.current.assign(held.begin(), held.end());
    set = ThreadSetCache::kNone;
  }
  scratch.current.insert(scratch.current.end(), arrivals.begin(), arrivals.end());
  one_per_state(scratch.current);
  keep_within_budget(scratch.current, scratch.thread_budget);
}

template <MatchMode kMode>
[[gnu::flatten]] void PhraseAutomaton::step(Slice<PhraseThread> current,
                                            ThreadSetCache::Input input, bool shielding,
                                            std::size_t budget, std::vector<PhraseThread>& next,
                                            std::vector<PhraseReach>& reached) const {
  constexpr bool kLoose = kMode != MatchMode::kExact;
  const std::uint16_t c = input.unit;
  const bool filler = kLoose && is_filler_character(c);
  // The codes the unit stands for: its readings in the pinyin mode, else itself alone.
  PinyinCodes codes{{c, 0, 0, 0}, 1};
  if constexpr (kMode == MatchMode::kPinyin) codes = pinyin_codes(reading_codes_, c);
  // Before any keyword is found every node is wanted.
  const bool every_node = shielding || input.best == kNone;
  const auto wanted = [&](std::uint32_t node) {
    return every_node || nodes_[node].lowest_below < input.best;
  };
  next.clear();
  reached.clear();
  // New threads first: on a chain of one character the sets then come out sorted already.
  if (input.may_start) {
    start(codes.code[0], 0, input.best, shielding, next);
    if (kMode == MatchMode::kPinyin) {
      for (std::uint8_t k = 1; k < codes.size; ++k) {
        start(codes.code[k], 0, input.best, shielding, next);
      }
    }
  }
  // Threads that take edges from different nodes reach different nodes, and a new thread's node
  // is no other's child: two threads can only come to share a state where one has stayed, now
  // or one unit before (it may share its node with one that took an edge).
  bool stayed = false;
  // Every thread over the unit, for one code or (pinyin mode) two: apart, so that the walk over
  // characters of one reading, nearly all of them, carries no second one.
  const auto follow = [&](auto two_codes) {
    constexpr bool kTwo = decltype(two_codes)::value;
    for (const PhraseThread& t : current) {
      stayed |= t.gap != 0;
      const Node& n = nodes_[t.node];
      if (n.edge_count == 0 || !wanted(t.node)) continue;
      const bool repeat = kTwo ? codes.holds(n.label) : codes.code[0] == n.label;
      for (std::uint8_t k = 0; k < (kTwo ? codes.size : 1); ++k) {
        if (kMode == MatchMode::kPinyin ? barred(t, n.label, codes.code[k])
                                        : t.barred_from(n.label, codes.code[k])) {
          continue;
        }
        const std::uint32_t to = child(t.node, codes.code[k]);
        if (to != kNone && wanted(to)) next.push_back({to, t.offset + 1, 0, 0, t.gapped, 0});
      }
      // A filler stays inside the match unless it is one of the phrase's own characters (only
      // phrases on chains of their own hold fillers).
      if (kLoose && t.gap < kMaxGap &&
          (repeat || (filler && (n.owner == kNone || !owns(owners_[n.owner].own_begin,
                                                           owners_[n.owner].own_size, c))))) {
        const bool barred = t.barred || (repeat && n.double_child);
        // A thread barred from its node's only edge has nowhere left to go.
        if (!(barred && n.double_child && n.edge_count == 1)) {
          PhraseThread stay{t.node,
                            t.offset + 1,
                            static_cast<std::uint8_t>(t.gap + 1),
                            barred,
                            kMode == MatchMode::kPinyin,
                            t.also};
          bool kept = true;
          if (kTwo && repeat) {
            // A repeat of a character of several readings: its further readings, which the
            // thread may no longer take either; one set of them per run of repeats.
            if (stay.also == 0) {
              stay.also = c;
            } else {
              kept = pinyin_codes(reading_codes_, stay.also).same_others(codes, n.label);
            }
          }
          if (kept) {
            next.push_back(stay);
            stayed = true;
          }
        }
      }
    }
  };
  if (kMode == MatchMode::kPinyin && codes.size > 1) {
    follow(std::true_type());
  } else {
    follow(std::false_type());
  }
  // One thread per state, the one that began first; the sets the cache may hold in state order,
  // so that a set met again is found.
  if (stayed || next.size() >= kCachedSetSize) one_per_state(next);
  if (kMode == MatchMode::kPinyin) keep_within_budget(next, budget);
  // Only the threads that took an edge here have reached a new node.
  for (const PhraseThread& t : next) {
    if (t.gap != 0 || ends_[t.node] == 0) continue;
    const Node& n = nodes_[t.node];
    reach<kMode>(t.node, t.offset, kLoose && is_ascii_alnum_code(n.label), t.gapped, input.best,
                 shielding, reached);
  }
}

template <MatchMode kMode>
void PhraseAutomaton::reach(std::uint32_t node, std::uint32_t offset, bool word_end, bool gapped,
                            std::uint32_t best, bool shielding,
                            std::vector<PhraseReach>& reached) const {
  if constexpr (kMode == MatchMode::kPinyin) {
    for (std::uint32_t e = end_first_[node]; e < end_first_[node + 1]; ++e) {
      const PhraseEnd& p = end_phrases_[e];
      if (!p.keyword || shielding || p.id < best) {
        reached.push_back({p.id, offset, p.keyword, word_end, gapped});
      }
    }
    return;
  }
  const Node& n = nodes_[node];
  if (n.keyword != kNone && (shielding || n.keyword < best)) {
    reached.push_back({n.keyword, offset, true, word_end, false});
  }
  if (n.exception != kNone) reached.push_back({n.exception, offset, false, word_end, false});
}

bool PhraseAutomaton::sound_counts(const PhraseReach& r, std::uint32_t unit, std::uint32_t begin,
                                   std::uint32_t end, std::string_view content,
                                   Scratch& scratch) const {
  const Phrase& phrase = r.keyword ? keywords_[r.id] : exceptions_[r.id];
  if (!counts(phrase, content, begin, end)) return false;
  const std::uint32_t first = unit - r.offset;
  const std::uint32_t* unit_begin = scratch.unit_begin.data();
  const auto folded_at = [&](std::uint32_t pos) {
    return fold_gbk_character(character_at(content, pos).code);
  };
  const auto [substituted, by_later_reading] =
      scratch.substitutes.substitutes(r.keyword ? r.id : keywords_.size() + r.id, sounds_of(phrase),
                                      content, unit_begin, first, unit);
  const SoundMatch match{substituted,
                         by_later_reading,
                         r.gapped,
                         unit - first + 1,
                         first == 0 ? std::uint16_t{0} : folded_at(unit_begin[first - 1]),
                         folded_at(begin),
                         folded_at(unit_begin[unit]),
                         end < content.size() ? folded_at(end) : std::uint16_t{0}};
  return sound_match_counts(match, !r.keyword, listed_pairs_);
}

std::basic_string_view<std::uint16_t> PhraseAutomaton::own_of(const Phrase& phrase) const {
  return std::basic_string_view<std::uint16_t>(chars_.data() + phrase.chars_begin,
                                               phrase.chars_size);
}

PhraseSounds PhraseAutomaton::sounds_of(const Phrase& phrase) const {
  return {own_of(phrase), std::basic_string_view<std::uint16_t>(
                              readings_.data() + phrase.readings_begin, phrase.readings_size)};
}

bool PhraseAutomaton::counts(const Phrase& phrase, std::string_view content, std::uint32_t begin,
                             std::uint32_t end) const {
  if (mode_ != MatchMode::kPinyin) return true;
  return holds_own_character(content.substr(begin, end - begin), own_of(phrase));
}

std::string_view PhraseAutomaton::text_of(std::uint32_t place) const {
  const Phrase& p = keywords_[place];
  return std::string_view(texts_.data() + p.text_begin, p.text_size);
}

std::string_view PhraseAutomaton::first_keyword(std::string_view content, Scratch& scratch) const {
  if (lowest_keyword_ == kNone || content.empty()) return std::string_view();
  switch (mode_) {
    case MatchMode::kExact:
      return walk<MatchMode::kExact>(content, scratch);
    case MatchMode::kLoose:
      return walk<MatchMode::kLoose>(content, scratch);
    case MatchMode::kPinyin:
      return walk<MatchMode::kPinyin>(content, scratch);
  }
  return std::string_view();
}

template <MatchMode kMode>
std::string_view PhraseAutomaton::walk(std::string_view content, Scratch& scratch) const {
  constexpr bool loose = kMode != MatchMode::kExact;
  constexpr bool pinyin = kMode == MatchMode::kPinyin;
  const bool shielding = !exceptions_.empty();
  std::vector<PhraseThread>& current = scratch.current;
  std::vector<PhraseThread>& next = scratch.next;
  current.clear();
  scratch.pending.clear();
  // The byte where each unit begins; a unit is at least one byte, so the buffer only grows.
  if (scratch.unit_begin.size() < content.size()) scratch.unit_begin.resize(content.size());
  std::uint32_t units = 0;
  scratch.fillers.clear();
  scratch.hits.clear();
  scratch.shields.clear();
  scratch.cache.clear();
  scratch.spellings.clear();
  if (pinyin) scratch.substitutes.start_walk(keywords_.size() + exceptions_.size());

  std::uint32_t best = kNone;  // without exceptions: the best keyword found
  // The phrases reached with the unit before, kept until the unit after them is known.
  std::vector<PhraseReach>& pending = scratch.pending;
  const auto settle = [&](std::uint32_t unit, std::uint32_t end, bool alnum_after) {
    for (const PhraseReach& r : pending) {
      if (r.word_end && alnum_after) continue;
      const std::uint32_t begin = scratch.unit_begin[unit - r.offset];
      if (pinyin && !sound_counts(r, unit, begin, end, content, scratch)) continue;
      if (!r.keyword) {
        scratch.shields.push_back({begin, end, r.id});
      } else if (shielding) {
        scratch.hits.push_back({begin, end, r.id});
      } else if (r.id < best) {
        best = r.id;
        scratch.found = {begin, end, r.id};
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
  bool before_upper = false;   // pinyin mode: it is an upper-case letter as written
  for (std::size_t pos = 0; pos < content.size();) {
    std::size_t size = 1;
    std::uint16_t c = unit_at<loose>(content, pos, &size);
    bool upper = false;
    if (pinyin) {
      c = as_plain_letter(c);
      upper = is_upper_letter(content, pos, size);
    }
    // The character before and this one belong to one word (no match begins or ends between).
    const bool joined = pinyin ? letters_or_digits_joined(before, before_upper, c, upper)
                               : is_ascii_alnum_code(c) && is_ascii_alnum_code(before);
    const std::uint32_t unit = units++;
    if (unit > 0 && !pending.empty()) {
      settle(unit - 1, static_cast<std::uint32_t>(pos), loose && joined);
    }
    if (!shielding && best == lowest_keyword_) break;
    scratch.unit_begin[unit] = static_cast<std::uint32_t>(pos);
    if (loose && shielding && is_filler_character(c)) scratch.fillers.push_back(unit);
    const ThreadSetCache::Input input{c, loose ? !joined : pos == next_start, best};

    const Slice<PhraseThread> threads = set != ThreadSetCache::kNone
                                            ? scratch.cache.threads(set)
                                            : Slice<PhraseThread>{current.data(), current.size()};
    // Pinyin mode: the threads before a letter, where a spelled syllable may begin.
    std::vector<PhraseThread>& saved = scratch.saved[unit % Scratch::kSaved].threads;
    if (pinyin && c >= 'a' && c <= 'z') {
      saved.assign(threads.begin(), threads.end());
      scratch.saved[unit % Scratch::kSaved].may_start = input.may_start;
    }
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
        step<kMode>(scratch.cache.threads(set), input, shielding, scratch.thread_budget, next,
                    scratch.reached);
        taken = scratch.cache.add(set, input, {next.data(), next.size()},
                                  {scratch.reached.data(), scratch.reached.size()});
      }
      const Slice<PhraseReach> reaches = scratch.cache.reaches(taken);
      pending.assign(reaches.begin(), reaches.end());
      set = taken.next;
    } else {
      step<kMode>(threads, input, shielding, scratch.thread_budget, next, pending);
      current.swap(next);
      set = ThreadSetCache::kNone;
    }
    if (pinyin && ((c >= 'a' && c <= 'z') || !scratch.spellings.empty())) {
      spell(unit, c, !joined, input.best, shielding, scratch, set);
    }
    if (!loose && pos == next_start) next_start += is_lead_byte(content[pos]) ? 2 : 1;
    before = c;
    before_upper = upper;
    pos += size;
  }
  if (units > 0 && !pending.empty()) {
    settle(units - 1, static_cast<std::uint32_t>(content.size()), false);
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
  const bool loose = mode_ != MatchMode::kExact;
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
    if (!covered[h] && hits[h].id < best) {
      best = hits[h].id;
      scratch.found = hits[h];
    }
  }
  return best;
}

std::size_t PhraseAutomaton::memory_bytes() const {
  return sizeof(*this) + texts_.capacity() + codes_.capacity() * sizeof(std::uint16_t) +
         (own_codes_.capacity() + chars_.capacity() + readings_.capacity()) *
             sizeof(std::uint16_t) +
         end_first_.capacity() * sizeof(std::uint32_t) +
         end_phrases_.capacity() * sizeof(PhraseEnd) +
         (keywords_.capacity() + exceptions_.capacity()) * sizeof(Phrase) +
         nodes_.capacity() * sizeof(Node) + labels_.capacity() * sizeof(std::uint16_t) +
         targets_.capacity() * sizeof(std::uint32_t) + owners_.capacity() * sizeof(Owner) +
         chain_starts_.capacity() * sizeof(ChainStart) +
         root_targets_.capacity() * sizeof(std::uint32_t) + ends_.capacity() +
         row_of_.capacity() * sizeof(std::uint32_t) + rows_.capacity() * sizeof(SyllableRow) +
         listed_pairs_.memory_bytes();
}

}  // namespace qunguan
