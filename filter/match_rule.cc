/*
 * Evaluates the keyword rule directly, keyword by keyword and start by start, so that tests can
 * check the faster matcher against it. Content and phrases are first split into folded characters
 * that keep their byte spans. loose_match_end walks a phrase over those characters, allowing
 * fillers and repeats between phrase characters, while exact_match_end compares raw bytes.
 * phrase_match_end chooses between them for one start, and first_keyword_by_rule tries every
 * listed keyword at every character start, discarding matches that an exception match shields. The
 * pinyin mode is handed to pinyin_match_rule.
 */
#include "filter/match_rule.h"

#include <algorithm>
#include <vector>

#include "filter/pinyin_match_rule.h"
#include "text/gbk_fold.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

// One character of a text: its byte span [begin, end) and its folded code; loose comparisons use
// only `folded`, while the span turns results back into byte positions.
struct Character {
  std::size_t begin;
  std::size_t end;
  std::uint16_t folded;
};

// Advances by each character's size from byte 0, so the spans tile the text without gaps; an empty
// text gives an empty vector.
std::vector<Character> folded_characters(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const GbkCharacter c = character_at(text, pos);
    characters.push_back({pos, pos + c.size, fold_gbk_character(c.code)});
    pos += c.size;
  }
  return characters;
}

// The loose match of phrase `k` from character `i` of message `m`: the byte where it ends, or
// npos.
std::size_t loose_match_end(const std::vector<Character>& k, const std::vector<Character>& m,
                            std::size_t i) {
  const auto in_phrase = [&](std::uint16_t c) {
    return std::any_of(k.begin(), k.end(), [&](const Character& x) { return x.folded == c; });
  };
  // i == m.size() happens when the caller's start is not a character start or lies past the end.
  if (i == m.size() || k.empty() || m[i].folded != k[0].folded) return std::string_view::npos;
  if (is_ascii_alnum_code(k[0].folded) && i > 0 && is_ascii_alnum_code(m[i - 1].folded)) {
    return std::string_view::npos;
  }
  // For each later phrase character, `gap` counts what stands since the previous one. Example:
  // "代练" in "找代 、代练" from character 1: the blank, the "、" and the repeated "代" bring gap to 3,
  // which is not above kMaxGap, and "练" then matches.
  for (std::size_t j = 1; j < k.size(); ++j) {
    int gap = 0;
    for (;;) {
      ++i;
      if (i == m.size()) return std::string_view::npos;
      const std::uint16_t c = m[i].folded;
      if (c == k[j].folded) break;
      // A filler that is itself one of the phrase's characters may not be skipped.
      const bool filler = is_filler_character(c) && !in_phrase(c);
      const bool repeat = c == k[j - 1].folded;
      if (!(filler || repeat) || ++gap > kMaxGap) return std::string_view::npos;
    }
  }
  if (is_ascii_alnum_code(k.back().folded) && i + 1 < m.size() &&
      is_ascii_alnum_code(m[i + 1].folded)) {
    return std::string_view::npos;
  }
  // The byte end of the character that matched the phrase's last character: 11 in the example
  // above.
  return m[i].end;
}

std::size_t exact_match_end(std::string_view phrase, std::string_view content, std::size_t start) {
  // An empty phrase never matches, so empty list items cannot hit everywhere.
  if (phrase.empty() || content.substr(start, phrase.size()) != phrase) {
    return std::string_view::npos;
  }
  return start + phrase.size();
}

}  // namespace

std::size_t phrase_match_end(MatchMode mode, std::string_view phrase, std::string_view content,
                             std::size_t start) {
  if (mode == MatchMode::kExact) return exact_match_end(phrase, content, start);
  if (mode == MatchMode::kPinyin) {
    const std::vector<std::size_t> ends = pinyin_match_ends(phrase, content, start);
    return ends.empty() ? std::string_view::npos : ends.front();
  }
  const std::vector<Character> m = folded_characters(content);
  std::size_t i = 0;
  while (i < m.size() && m[i].begin != start) ++i;
  // If `start` is not a character start, i ends at m.size() and the result is npos.
  return loose_match_end(folded_characters(phrase), m, i);
}

GbkText first_keyword_by_rule(std::string_view list, std::string_view exceptions,
                              std::string_view content, MatchMode mode, bool drop_unterminated_last,
                              bool drop_unterminated_last_exception) {
  if (mode == MatchMode::kPinyin) {
    return first_keyword_by_pinyin_rule(list, exceptions, content, drop_unterminated_last,
                                        drop_unterminated_last_exception);
  }
  const std::vector<Character> m = folded_characters(content);
  const auto match_end = [&](std::string_view phrase, const std::vector<Character>& folded,
                             std::size_t i) {
    // Exact mode ignores `folded` and compares bytes from the character's first byte.
    return mode == MatchMode::kExact ? exact_match_end(phrase, content, m[i].begin)
                                     : loose_match_end(folded, m, i);
  };
  const TextArray shields = list_items(exceptions, drop_unterminated_last_exception);
  // In the loose mode, a filler that is not one of the exception's own characters, standing
  // from the keyword's end up to the exception's end.
  const auto filler_after = [&](const std::vector<Character>& folded, std::size_t end,
                                std::size_t shield_end) {
    if (mode == MatchMode::kExact) return false;
    // Checks only characters that begin in [end, shield_end), the stretch between the keyword's
    // end and the exception's end.
    for (const Character& c : m) {
      if (c.begin < end || c.begin >= shield_end || !is_filler_character(c.folded)) continue;
      const bool own = std::any_of(folded.begin(), folded.end(),
                                   [&](const Character& x) { return x.folded == c.folded; });
      if (!own) return true;
    }
    return false;
  };
  const auto shielded = [&](std::size_t begin, std::size_t end) {
    for (const GbkText& shield : shields) {
      if (shield.empty()) continue;
      const std::vector<Character> folded = folded_characters(shield);
      // Tries only exception starts at or before the keyword's begin; together with shield_end >=
      // end, the keyword then lies wholly inside the exception.
      for (std::size_t i = 0; i < m.size() && m[i].begin <= begin; ++i) {
        const std::size_t shield_end = match_end(shield, folded, i);
        if (shield_end != std::string_view::npos && shield_end >= end &&
            !filler_after(folded, end, shield_end)) {
          return true;
        }
      }
    }
    return false;
  };
  // List order decides the result. Every start is tried, so a shielded early match does not hide a
  // later unshielded one.
  for (GbkText& keyword : list_items(list, drop_unterminated_last)) {
    if (keyword.empty()) continue;
    const std::vector<Character> folded = folded_characters(keyword);
    for (std::size_t i = 0; i < m.size(); ++i) {
      const std::size_t end = match_end(keyword, folded, i);
      if (end != std::string_view::npos && !shielded(m[i].begin, end)) return std::move(keyword);
    }
  }
  return GbkText();
}

}  // namespace qunguan
