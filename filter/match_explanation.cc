#include "filter/match_explanation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "filter/pinyin_units.h"
#include "pinyin/syllable_speller.h"
#include "text/gbk_fold.h"

namespace qunguan {
namespace {

constexpr std::array<std::string_view, 4> kWayWords = {"原文", "宽松", "谐音", "拼音"};

// Beyond this many cells the texts are not laid against each other (a keyword of a few hundred
// characters and its match): the way is told from what the match holds. At the limit a laying
// costs about 10 ms, once per hit.
constexpr std::size_t kMostCells = std::size_t{1} << 18;

// No way to lay the rest (a value above every way).
constexpr std::uint8_t kNoWay = 0xFF;

struct Unit {
  std::uint16_t code;
  std::uint16_t folded;
};

std::vector<Unit> units_of(std::string_view text) {
  std::vector<Unit> units;
  for (std::size_t pos = 0; pos < text.size();) {
    const GbkCharacter c = character_at(text, pos);
    units.push_back({c.code, fold_gbk_character(c.code)});
    pos += c.size;
  }
  return units;
}

bool is_letter(std::uint16_t folded) { return folded >= 'a' && folded <= 'z'; }

bool share_reading(const PinyinCodes& a, const PinyinCodes& b) {
  for (std::size_t i = 0; i < a.size; ++i) {
    if (is_syllable_code(a.code[i]) && b.holds(a.code[i])) return true;
  }
  return false;
}

// The way of a text that cannot be laid against the keyword.
MatchWay told_from_content(const std::vector<Unit>& k, const std::vector<Unit>& m) {
  bool letters = false;
  bool foreign = false;
  for (const Unit& u : m) {
    letters = letters || is_letter(u.folded);
    const bool own =
        std::any_of(k.begin(), k.end(), [&](const Unit& x) { return x.folded == u.folded; });
    foreign = foreign || (!own && !is_filler_character(u.folded));
  }
  if (letters) return MatchWay::kSpelled;
  return foreign ? MatchWay::kBySound : MatchWay::kLoose;
}

}  // namespace

std::string_view match_way_word(MatchWay way) { return kWayWords[static_cast<std::size_t>(way)]; }

std::optional<MatchWay> match_way_from_word(std::string_view word) {
  for (std::size_t i = 0; i < kWayWords.size(); ++i) {
    if (kWayWords[i] == word) return static_cast<MatchWay>(i);
  }
  return std::nullopt;
}

MatchWay classify_match(MatchMode mode, std::string_view keyword, std::string_view matched) {
  if (matched == keyword || mode == MatchMode::kExact) return MatchWay::kAsWritten;
  const std::vector<Unit> k = units_of(keyword);
  const std::vector<Unit> m = units_of(matched);
  const std::size_t n = k.size();
  const std::size_t width = n + 1;
  if (k.empty() || (m.size() + 1) * width > kMostCells) return told_from_content(k, m);
  const bool pinyin = mode == MatchMode::kPinyin;
  std::vector<PinyinCodes> k_codes;
  if (pinyin) {
    for (const Unit& u : k) k_codes.push_back(pinyin_codes(u.folded));
  }
  // way[p * width + j]: the plainest way to lay the message's units from p against the keyword's
  // characters from j, as the farthest step it takes; filled from the ends backwards.
  std::vector<std::uint8_t> way((m.size() + 1) * width, kNoWay);
  way[m.size() * width + n] = static_cast<std::uint8_t>(MatchWay::kAsWritten);
  const auto step = [&](MatchWay taken, std::size_t p, std::size_t j) {
    const std::uint8_t rest = way[p * width + j];
    return rest == kNoWay ? kNoWay : std::max(static_cast<std::uint8_t>(taken), rest);
  };
  for (std::size_t p = m.size(); p-- > 0;) {
    const PinyinCodes codes = pinyin ? pinyin_codes(m[p].folded) : PinyinCodes{{0, 0}, 0};
    for (std::size_t j = n + 1; j-- > 0;) {
      std::uint8_t best = kNoWay;
      const auto take = [&](std::uint8_t candidate) { best = std::min(best, candidate); };
      if (j < n) {
        if (m[p].folded == k[j].folded) {
          take(
              step(m[p].code == k[j].code ? MatchWay::kAsWritten : MatchWay::kLoose, p + 1, j + 1));
        } else if (pinyin && share_reading(codes, k_codes[j])) {
          take(step(MatchWay::kBySound, p + 1, j + 1));
        }
        if (pinyin && is_letter(m[p].folded)) {
          std::int16_t state = kSpellingStart;
          for (std::size_t e = p; e < m.size() && is_letter(m[e].folded); ++e) {
            state = spell_letter(state, static_cast<char>(m[e].folded));
            if (state == kNoSpelling) break;
            const int syllable = spelled_syllable(state);
            if (syllable >= 0 && k_codes[j].holds(syllable_code(syllable))) {
              take(step(MatchWay::kSpelled, e + 1, j + 1));
            }
          }
        }
      }
      // A unit left out between two of the keyword's characters: a filler or a repeat.
      if (j > 0 && j < n) take(step(MatchWay::kLoose, p + 1, j));
      way[p * width + j] = best;
    }
  }
  const std::uint8_t found = way[0];
  return found == kNoWay ? told_from_content(k, m) : static_cast<MatchWay>(found);
}

}  // namespace qunguan
