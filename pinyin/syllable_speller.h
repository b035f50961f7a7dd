// Reading a syllable spelled in ASCII letters one letter at a time, for the pinyin keyword match:
// which letter runs of a message spell a syllable of the reading table (gbk_pinyin.h).
#ifndef QUNGUAN_PINYIN_SYLLABLE_SPELLER_H_
#define QUNGUAN_PINYIN_SYLLABLE_SPELLER_H_

#include <cstdint>

namespace qunguan {

// A spelling under way: the letters read so far, as a state. kSpellingStart is the state before
// any letter; kNoSpelling is where no syllable begins with the letters read.
inline constexpr std::int16_t kSpellingStart = 0;
inline constexpr std::int16_t kNoSpelling = -1;

// The state after `letter` (a lower-case ASCII letter; anything else leads nowhere) is read in
// `state`.
//   spell_letter(spell_letter(kSpellingStart, 'd'), 'a') names the letters "da".
std::int16_t spell_letter(std::int16_t state, char letter);

// The place (pinyin_syllable) of the syllable the letters of `state` spell, or -1 when they
// spell none (only the beginning of one, like "zh"). REQUIRES: state != kNoSpelling.
int spelled_syllable(std::int16_t state);

}  // namespace qunguan

#endif  // QUNGUAN_PINYIN_SYLLABLE_SPELLER_H_
