#include "pinyin/syllable_speller.h"

#include <array>
#include <string_view>
#include <vector>

#include "pinyin/gbk_pinyin.h"

namespace qunguan {
namespace {

// The letters of every syllable as a trie: node 0 is the start; a node's syllable is -1 where
// no syllable ends.
struct SpellingTrie {
  std::vector<std::array<std::int16_t, 26>> next;
  std::vector<int> syllable;

  SpellingTrie() {
    add_node();
    for (std::size_t s = 0; s < pinyin_syllable_count(); ++s) {
      std::size_t at = 0;
      for (const char letter : pinyin_syllable(static_cast<std::uint16_t>(s))) {
        if (next[at][letter - 'a'] == kNoSpelling) {
          const std::int16_t added = add_node();  // may move `next`: index it again
          next[at][letter - 'a'] = added;
        }
        at = static_cast<std::size_t>(next[at][letter - 'a']);
      }
      syllable[at] = static_cast<int>(s);
    }
  }
  std::int16_t add_node() {
    std::array<std::int16_t, 26> none;
    none.fill(kNoSpelling);
    next.push_back(none);
    syllable.push_back(-1);
    return static_cast<std::int16_t>(next.size() - 1);
  }
};

const SpellingTrie& trie() {
  static const SpellingTrie built;
  return built;
}

}  // namespace

std::int16_t spell_letter(std::int16_t state, char letter) {
  if (state == kNoSpelling || letter < 'a' || letter > 'z') return kNoSpelling;
  return trie().next[static_cast<std::size_t>(state)][letter - 'a'];
}

int spelled_syllable(std::int16_t state) {
  return trie().syllable[static_cast<std::size_t>(state)];
}

}  // namespace qunguan
