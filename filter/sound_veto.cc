/*
 * Decides whether a pinyin match that holds substituted characters counts, and finds those
 * characters cheaply during a walk. ListedPairs packs the group's two-character keywords and
 * exceptions into sorted folded pairs; sound_match_counts asks it so that a listed word never
 * vetoes. substitution_of classifies a match character against a phrase's own characters and the
 * readings readings_of collects. SubstituteScan classifies each unit once per phrase, keeping the
 * units already looked at and the latest substitute of each kind, and uses a walk stamp so entries
 * left from an earlier walk are ignored.
 */
#include "filter/sound_veto.h"

#include <algorithm>

#include "filter/pinyin_units.h"
#include "pinyin/common_words.h"
#include "text/gbk_fold.h"

namespace qunguan {
namespace {

bool vetoing_word(std::uint16_t first, std::uint16_t second, const ListedPairs& listed) {
  // A missing neighbour is passed as 0, and a one-byte character is at most 0xFF, so neither can
  // form a vetoing word.
  return first > 0xFF && second > 0xFF && is_common_word(first, second) &&
         !listed.holds(first, second);
}

}  // namespace

void ListedPairs::add(std::string_view phrase) {
  // Only two two-byte characters make four bytes; any other phrase, one-byte text included, adds
  // nothing.
  if (phrase.size() != 4) return;
  const GbkCharacter first = character_at(phrase, 0);
  if (first.size != 2) return;
  const GbkCharacter second = character_at(phrase, 2);
  if (second.size != 2) return;
  // First goes above second, so sorting orders by first character then second, the same key
  // holds() builds.
  pairs_.push_back(std::uint32_t{fold_gbk_character(first.code)} << 16 |
                   fold_gbk_character(second.code));
}

// holds() searches a sorted vector, so it needs this call after the last add.
void ListedPairs::finish() {
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
  pairs_.shrink_to_fit();
}

bool ListedPairs::holds(std::uint16_t first, std::uint16_t second) const {
  return std::binary_search(pairs_.begin(), pairs_.end(), std::uint32_t{first} << 16 | second);
}

Substitution substitution_of(std::uint16_t folded, const PhraseSounds& sounds) {
  // Only the first reading is looked up here; a character with no reading is kNone.
  const std::uint16_t first = pinyin_codes(reading_code_table(), folded).code[0];
  if (!is_syllable_code(first) ||
      std::binary_search(sounds.own.begin(), sounds.own.end(), folded)) {
    return Substitution::kNone;
  }
  return std::binary_search(sounds.readings.begin(), sounds.readings.end(), first)
             ? Substitution::kByFirstReading
             : Substitution::kByLaterReading;
}

std::vector<std::uint16_t> readings_of(std::basic_string_view<std::uint16_t> own) {
  std::vector<std::uint16_t> readings;
  for (const std::uint16_t c : own) {
    const PinyinCodes codes = pinyin_codes(reading_code_table(), c);
    readings.insert(readings.end(), codes.code, codes.code + codes.size);
  }
  std::sort(readings.begin(), readings.end());
  readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
  return readings;
}

bool sound_match_counts(const SoundMatch& match, bool exception, const ListedPairs& listed) {
  if (!match.substituted) return true;
  if (exception || match.gapped || match.by_later_reading) return false;
  if (vetoing_word(match.before, match.first, listed) ||
      vetoing_word(match.last, match.after, listed)) {
    return false;
  }
  return !(match.characters == 2 && vetoing_word(match.first, match.last, listed));
}

void SubstituteScan::start_walk(std::size_t phrases) {
  // Each entry keeps the walk it was filled in. After a wrap, an old stamp could equal a new
  // count, so every entry is reset and counting restarts at 1, which a default entry's 0 never
  // equals.
  if (++walk_ == 0) {  // the count wrapped: no entry may look current
    entries_.assign(entries_.size(), Entry{});
    walk_ = 1;
  }
  if (entries_.size() < phrases) entries_.resize(phrases);
}

void SubstituteScan::look_at(Entry& e, const PhraseSounds& sounds, std::string_view content,
                             const std::uint32_t* unit_begin, std::uint32_t unit) const {
  const Substitution kind =
      substitution_of(fold_gbk_character(character_at(content, unit_begin[unit]).code), sounds);
  if (kind == Substitution::kNone) return;
  // Keeps the larger unit, because the backward loop in substitutes visits units in decreasing
  // order.
  if (e.latest == kNoUnit || e.latest < unit) e.latest = unit;
  if (kind == Substitution::kByLaterReading &&
      (e.latest_later == kNoUnit || e.latest_later < unit)) {
    e.latest_later = unit;
  }
}

std::pair<bool, bool> SubstituteScan::substitutes(std::size_t phrase, const PhraseSounds& sounds,
                                                  std::string_view content,
                                                  const std::uint32_t* unit_begin,
                                                  std::uint32_t first, std::uint32_t last) {
  Entry& e = entries_[phrase];
  // An entry from an earlier walk starts empty at `first`: from == to == first.
  if (e.walk != walk_) e = Entry{walk_, first, first, kNoUnit, kNoUnit};
  // Units before the ones looked at (a match that begins earlier than the ones before it): each
  // is looked at once, the latest of each kind kept.
  for (; first < e.from; --e.from) look_at(e, sounds, content, unit_begin, e.from - 1);
  for (; e.to <= last; ++e.to) look_at(e, sounds, content, unit_begin, e.to);
  const auto within = [&](std::uint32_t unit) { return unit != kNoUnit && unit >= first; };
  // Looked-at units never pass the current `last`, since `last` never decreases, so a latest unit
  // at or after `first` lies in [first, last]. For example, a substitute at unit 4 counts for a
  // match over [3,5] but not for a later one over [5,6].
  return {within(e.latest), within(e.latest_later)};
}

}  // namespace qunguan
