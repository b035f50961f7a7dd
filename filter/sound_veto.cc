#include "filter/sound_veto.h"

#include <algorithm>

#include "filter/pinyin_units.h"
#include "pinyin/common_words.h"
#include "text/gbk_fold.h"

namespace qunguan {
namespace {

std::uint16_t folded_at(std::string_view content, std::size_t pos) {
  return fold_gbk_character(character_at(content, pos).code);
}

}  // namespace

void ListedPairs::add(std::string_view phrase) {
  const GbkCharacter first = character_at(phrase, 0);
  if (phrase.empty() || first.size != 2 || phrase.size() != 4) return;
  const GbkCharacter second = character_at(phrase, 2);
  if (second.size != 2) return;
  pairs_.push_back(std::uint32_t{fold_gbk_character(first.code)} << 16 |
                   fold_gbk_character(second.code));
}

void ListedPairs::finish() {
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
  pairs_.shrink_to_fit();
}

bool ListedPairs::holds(std::uint16_t first, std::uint16_t second) const {
  return std::binary_search(pairs_.begin(), pairs_.end(), std::uint32_t{first} << 16 | second);
}

bool vetoing_word(std::uint16_t first, std::uint16_t second, const ListedPairs& listed) {
  return first > 0xFF && second > 0xFF && is_common_word(first, second) &&
         !listed.holds(first, second);
}

bool sound_match_counts(const SoundMatch& match, std::basic_string_view<std::uint16_t> own,
                        bool exception, const ListedPairs& listed) {
  const std::uint32_t* readings = reading_code_table();
  bool substituted = false;
  std::size_t characters = 0;
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  for (std::size_t pos = match.begin; pos < match.end;) {
    const GbkCharacter c = character_at(match.content, pos);
    const std::uint16_t folded = fold_gbk_character(c.code);
    substituted |= is_syllable_code(pinyin_codes(readings, folded).code[0]) &&
                   !std::binary_search(own.begin(), own.end(), folded);
    if (characters++ == 0) first = folded;
    last = folded;
    pos += c.size;
  }
  if (!substituted) return true;
  if (exception || match.gapped) return false;
  const std::uint16_t before =
      match.before == std::string_view::npos ? 0 : folded_at(match.content, match.before);
  const std::uint16_t after =
      match.end < match.content.size() ? folded_at(match.content, match.end) : 0;
  if (vetoing_word(before, first, listed) || vetoing_word(last, after, listed)) return false;
  return !(characters == 2 && vetoing_word(first, last, listed));
}

}  // namespace qunguan
