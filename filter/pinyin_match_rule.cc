#include "filter/pinyin_match_rule.h"

#include <algorithm>

#include "filter/match_rule.h"
#include "filter/pinyin_units.h"
#include "pinyin/common_words.h"
#include "pinyin/syllable_speller.h"
#include "text/gbk_fold.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

struct Unit {
  std::size_t begin;
  std::size_t end;
  std::uint16_t folded;  // pinyin letters as ASCII letters
  bool upper;            // an upper-case letter as written
  PinyinCodes codes;
};
struct Spelled {
  std::size_t after;  // the unit after its last letter
  std::uint16_t code;
};
struct Message {
  std::vector<Unit> units;
  std::vector<std::vector<Spelled>> spelled_from;  // by the unit of its first letter
};

bool is_letter(std::uint16_t folded) { return folded >= 'a' && folded <= 'z'; }
bool is_digit(std::uint16_t folded) { return folded >= '0' && folded <= '9'; }

// Units a and b, a right before b, belong to one word: letters of one run or digits.
bool joined(const Unit& a, const Unit& b) {
  if (is_digit(a.folded) && is_digit(b.folded)) return true;
  return is_letter(a.folded) && is_letter(b.folded) && !(b.upper && !a.upper);
}

Message read_message(std::string_view text) {
  Message m;
  for (std::size_t pos = 0; pos < text.size();) {
    const GbkCharacter c = character_at(text, pos);
    const std::uint16_t folded = as_plain_letter(fold_gbk_character(c.code));
    const bool upper = (c.code >= 'A' && c.code <= 'Z') || (c.code >= 0xA3C1 && c.code <= 0xA3DA);
    m.units.push_back({pos, pos + c.size, folded, upper, pinyin_codes(folded)});
    pos += c.size;
  }
  m.spelled_from.resize(m.units.size());
  for (std::size_t i = 0; i < m.units.size(); ++i) {
    std::int16_t state = kSpellingStart;
    for (std::size_t e = i; e < m.units.size() && is_letter(m.units[e].folded); ++e) {
      if (e > i && !joined(m.units[e - 1], m.units[e])) break;
      state = spell_letter(state, static_cast<char>(m.units[e].folded));
      if (state == kNoSpelling) break;
      const int syllable = spelled_syllable(state);
      if (syllable < 0) continue;
      m.spelled_from[i].push_back({e + 1, syllable_code(syllable)});
      // With its tone digit.
      if (e + 1 < m.units.size() && m.units[e + 1].folded >= '1' && m.units[e + 1].folded <= '5') {
        m.spelled_from[i].push_back({e + 2, syllable_code(syllable)});
      }
    }
  }
  return m;
}

// A way a phrase matches: the unit after its last, and whether it skipped fillers or repeats.
struct Way {
  std::size_t after;
  bool gapped;
};

// Every way of the match of units `k` whose units before `j` are taken, the next unit of the
// message being `pos`, after `gap` fillers and repeats in a row (`gapped`: any so far), the
// first of which with further readings is `other` (null for none).
void extend(const PinyinUnits& k, const Message& m, std::size_t j, std::size_t pos, int gap,
            bool gapped, const Unit* other, std::vector<Way>& ways) {
  if (j == k.size()) {
    if (pos < m.units.size() && joined(m.units[pos - 1], m.units[pos])) return;
    ways.push_back({pos, gapped});
    return;
  }
  if (pos == m.units.size()) return;
  for (const Spelled& s : m.spelled_from[pos]) {
    if (s.code == k[j]) extend(k, m, j + 1, s.after, 0, gapped, nullptr, ways);
  }
  const Unit& u = m.units[pos];
  if (u.codes.holds(k[j])) {
    extend(k, m, j + 1, pos + 1, 0, gapped, nullptr, ways);
    return;
  }
  if (j == 0 || gap == kMaxGap) return;
  const bool own = k.find(u.folded) != PinyinUnits::npos;
  if (is_filler_character(u.folded) && !own) {
    extend(k, m, j, pos + 1, gap + 1, true, other, ways);
  } else if (u.codes.holds(k[j - 1])) {
    // A repeat; the repeats in a row with further readings all have the same ones.
    if (u.codes.size < 2) {
      extend(k, m, j, pos + 1, gap + 1, true, other, ways);
    } else if (other == nullptr || other->codes.same_others(u.codes, k[j - 1])) {
      extend(k, m, j, pos + 1, gap + 1, true, other != nullptr ? other : &u, ways);
    }
  }
}

// The group's two-character keywords and exceptions, folded.
using Pairs = std::vector<PinyinUnits>;

// The rule on substituted characters for the way of a phrase with own characters `own` over
// units [i, after): a character with a reading that is none of the phrase's own stands for one
// of its characters by sound. Such a way counts only when the first reading of each such
// character is a reading of one of the phrase's characters; it skips nothing, and no common word
// but a listed one stands at its edges (its first unit with the one before, its last with the one
// after) or, when it is two characters long, is the way itself. An exception never shields by
// sound.
bool counts_by_sound(const Message& m, std::size_t i, const Way& way, const PinyinUnits& own,
                     bool exception, const Pairs& listed) {
  bool substituted = false;
  bool by_later_reading = false;
  for (std::size_t u = i; u < way.after; ++u) {
    const std::uint16_t first_reading = m.units[u].codes.code[0];
    if (!is_syllable_code(first_reading) || own.find(m.units[u].folded) != PinyinUnits::npos) {
      continue;
    }
    substituted = true;
    bool read_by_phrase = false;
    for (const std::uint16_t c : own) read_by_phrase |= pinyin_codes(c).holds(first_reading);
    by_later_reading |= !read_by_phrase;
  }
  if (!substituted) return true;
  if (exception || way.gapped || by_later_reading) return false;
  const auto word = [&](std::size_t a, std::size_t b) {
    const std::uint16_t x = m.units[a].folded;
    const std::uint16_t y = m.units[b].folded;
    if (x <= 0xFF || y <= 0xFF || !is_common_word(x, y)) return false;
    return std::find(listed.begin(), listed.end(), PinyinUnits{x, y}) == listed.end();
  };
  if (i > 0 && word(i - 1, i)) return false;
  if (way.after < m.units.size() && word(way.after - 1, way.after)) return false;
  return !(way.after - i == 2 && word(i, i + 1));
}

std::vector<std::size_t> match_ends(std::string_view phrase,
                                    const std::vector<PinyinUnits>& variants,
                                    std::string_view content, const Message& m, std::size_t i,
                                    bool exception, const Pairs& listed) {
  std::vector<std::size_t> ends;
  if (i > 0 && joined(m.units[i - 1], m.units[i])) return ends;
  std::vector<Way> ways;
  for (const PinyinUnits& k : variants) {
    if (!k.empty()) extend(k, m, 0, i, 0, false, nullptr, ways);
  }
  const PinyinUnits own = own_characters(phrase);
  const std::size_t begin = m.units[i].begin;
  for (const Way& way : ways) {
    const std::size_t end = m.units[way.after - 1].end;
    if (holds_own_character(content.substr(begin, end - begin), own) &&
        counts_by_sound(m, i, way, own, exception, listed)) {
      ends.push_back(end);
    }
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

// The folded characters of `phrase` when it has two, else nothing.
void add_pair(std::string_view phrase, Pairs& pairs) {
  PinyinUnits folded;
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    folded.push_back(fold_gbk_character(c.code));
    pos += c.size;
  }
  if (folded.size() == 2) pairs.push_back(folded);
}

bool holds_folded(std::string_view phrase, std::uint16_t folded) {
  for (std::size_t pos = 0; pos < phrase.size();) {
    const GbkCharacter c = character_at(phrase, pos);
    if (fold_gbk_character(c.code) == folded) return true;
    pos += c.size;
  }
  return false;
}

}  // namespace

std::vector<std::size_t> pinyin_match_ends(std::string_view phrase, std::string_view content,
                                           std::size_t start) {
  const Message m = read_message(content);
  std::size_t i = 0;
  while (i < m.units.size() && m.units[i].begin != start) ++i;
  if (i == m.units.size()) return {};
  Pairs listed;
  add_pair(phrase, listed);
  return match_ends(phrase, pinyin_variants(phrase), content, m, i, false, listed);
}

GbkText first_keyword_by_pinyin_rule(std::string_view list, std::string_view exceptions,
                                     std::string_view content, bool drop_unterminated_last,
                                     bool drop_unterminated_last_exception) {
  const Message m = read_message(content);
  const TextArray shields = list_items(exceptions, drop_unterminated_last_exception);
  TextArray keywords = list_items(list, drop_unterminated_last);
  Pairs listed;
  for (const GbkText& item : keywords) add_pair(item, listed);
  for (const GbkText& item : shields) add_pair(item, listed);
  // A filler that is not one of the exception's own characters, from the keyword's end up to
  // the exception's end.
  const auto filler_after = [&](std::string_view shield, std::size_t end, std::size_t shield_end) {
    for (const Unit& u : m.units) {
      if (u.begin < end || u.begin >= shield_end || !is_filler_character(u.folded)) continue;
      if (!holds_folded(shield, u.folded)) return true;
    }
    return false;
  };
  const auto shielded = [&](std::size_t begin, std::size_t end) {
    for (const GbkText& shield : shields) {
      if (shield.empty()) continue;
      const std::vector<PinyinUnits> variants = pinyin_variants(shield);
      for (std::size_t i = 0; i < m.units.size() && m.units[i].begin <= begin; ++i) {
        for (const std::size_t shield_end :
             match_ends(shield, variants, content, m, i, true, listed)) {
          if (shield_end >= end && !filler_after(shield, end, shield_end)) return true;
        }
      }
    }
    return false;
  };
  for (GbkText& keyword : keywords) {
    if (keyword.empty()) continue;
    const std::vector<PinyinUnits> variants = pinyin_variants(keyword);
    for (std::size_t i = 0; i < m.units.size(); ++i) {
      for (const std::size_t end : match_ends(keyword, variants, content, m, i, false, listed)) {
        if (!shielded(m.units[i].begin, end)) return std::move(keyword);
      }
    }
  }
  return GbkText();
}

}  // namespace qunguan
