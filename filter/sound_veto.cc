#include "filter/sound_veto.h"

#include <algorithm>

#include "filter/pinyin_units.h"
#include "pinyin/common_words.h"
#include "text/gbk_fold.h"

namespace qunguan {
namespace {

bool vetoing_word(std::uint16_t first, std::uint16_t second, const ListedPairs& listed) {
  return first > 0xFF && second > 0xFF && is_common_word(first, second) &&
         !listed.holds(first, second);
}

}  // namespace

void ListedPairs::add(std::string_view phrase) {
  if (phrase.size() != 4) return;
  const GbkCharacter first = character_at(phrase, 0);
  if (first.size != 2) return;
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

bool is_substitute(std::uint16_t folded, std::basic_string_view<std::uint16_t> own) {
  return is_syllable_code(pinyin_codes(reading_code_table(), folded).code[0]) &&
         !std::binary_search(own.begin(), own.end(), folded);
}

bool sound_match_counts(const SoundMatch& match, bool exception, const ListedPairs& listed) {
  if (!match.substituted) return true;
  if (exception || match.gapped) return false;
  if (vetoing_word(match.before, match.first, listed) ||
      vetoing_word(match.last, match.after, listed)) {
    return false;
  }
  return !(match.characters == 2 && vetoing_word(match.first, match.last, listed));
}

void SubstituteScan::start_walk(std::size_t phrases) {
  if (++walk_ == 0) {  // the count wrapped: no entry may look current
    entries_.assign(entries_.size(), Entry{});
    walk_ = 1;
  }
  if (entries_.size() < phrases) entries_.resize(phrases);
}

bool SubstituteScan::substitute_at(std::basic_string_view<std::uint16_t> own,
                                   std::string_view content, const std::uint32_t* unit_begin,
                                   std::uint32_t unit) const {
  return is_substitute(fold_gbk_character(character_at(content, unit_begin[unit]).code), own);
}

bool SubstituteScan::holds_substitute(std::size_t phrase, std::basic_string_view<std::uint16_t> own,
                                      std::string_view content, const std::uint32_t* unit_begin,
                                      std::uint32_t first, std::uint32_t last) {
  Entry& e = entries_[phrase];
  if (e.walk != walk_) e = Entry{walk_, first, first, kNoUnit};
  // Units before the ones looked at: only the latest substitute among them matters, and only
  // when none comes after them.
  if (first < e.from) {
    std::uint32_t found = kNoUnit;
    for (std::uint32_t u = e.from; u-- > first;) {
      if (substitute_at(own, content, unit_begin, u)) {
        found = u;
        break;
      }
    }
    if (e.latest == kNoUnit) e.latest = found;
    e.from = first;
  }
  for (; e.to <= last; ++e.to) {
    if (substitute_at(own, content, unit_begin, e.to)) e.latest = e.to;
  }
  return e.latest != kNoUnit && e.latest >= first;
}

}  // namespace qunguan
