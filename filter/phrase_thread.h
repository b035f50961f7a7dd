// The working parts of a walk of the phrase automaton (filter/phrase_automaton.h) over a
// message: the threads it follows and what they reach.
#ifndef QUNGUAN_FILTER_PHRASE_THREAD_H_
#define QUNGUAN_FILTER_PHRASE_THREAD_H_

#include <cstddef>
#include <cstdint>

namespace qunguan {

// A match under way: the trie node it has reached, how many units (characters in the loose
// mode, bytes in the exact one) ago it began, and in the loose mode the fillers and repeats
// since its last matched character. `barred` marks a thread that has let a repeat of its node's
// character pass: the phrases through the node's child of that same character would have
// taken it, so the thread stands only for the others.
// In the pinyin mode a repeat may hold further readings (a character of several readings); the
// phrases through the node's children of those readings would have taken it too, so the thread
// is barred from them as well: `also` is that character (0 for none), and the thread may not take
// its readings other than the node's label. The rule allows one set of further readings in a run
// of repeats (pinyin_match_rule.h), which keeps a thread at 12 bytes in every mode.
// `gapped` (pinyin mode) marks a thread that has let a filler or repeat pass at all: its match may
// hold no substituted character. Such threads are kept one per start as well, since which of
// their starts count depends on the phrase, not on the state.
struct PhraseThread {
  std::uint32_t node;
  std::uint32_t offset;
  std::uint8_t gap;
  std::uint8_t barred : 1;
  std::uint8_t gapped : 1;
  std::uint16_t also;

  // Threads in the same state follow the same way from here on: the order that sorts them
  // together, and the test for one state.
  // The state but the node as one number, in the order of (gap, barred, also).
  std::uint32_t at_node() const {
    return std::uint32_t{gap} << 24 | std::uint32_t{gapped} << 17 | std::uint32_t{barred} << 16 |
           also;
  }
  bool operator<(const PhraseThread& other) const {
    return node != other.node ? node < other.node : at_node() < other.at_node();
  }
  bool same_state(const PhraseThread& other) const {
    return node == other.node && at_node() == other.at_node();
  }
  // True when the thread may not take its node's child of `code` for a repeat of `label`
  // (the pinyin mode also bars the further readings of `also`).
  bool barred_from(std::uint16_t label, std::uint16_t code) const {
    return barred && code == label;
  }
  // Threads that stand for one: in the same state and, when gapped, of the same start.
  bool merges_with(const PhraseThread& other) const {
    return same_state(other) && (!gapped || offset == other.offset);
  }
  bool operator==(const PhraseThread& other) const {
    return same_state(other) && offset == other.offset;
  }
};

// A phrase matched with the unit just read: a keyword (by list place) or an exception (by
// index), which began `offset` units before it.
struct PhraseReach {
  std::uint32_t id;
  std::uint32_t offset;
  bool keyword;
  bool word_end;  // its last character is an ASCII letter or digit: no such may follow it
  bool gapped;    // pinyin mode: fillers or repeats stand inside it
};

// A run of values held elsewhere (the language level has no span yet).
template <class T>
struct Slice {
  const T* data = nullptr;
  std::size_t size = 0;
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
};

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_PHRASE_THREAD_H_
