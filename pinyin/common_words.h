// The commonest two-character words of ordinary Chinese, from the generated table
// pinyin/common_words.inc (scripts/make_common_words.py writes it from a word-frequency
// dictionary). The pinyin match mode tells with them an ordinary word that only sounds like a
// keyword from the keyword written with a homophone.
#ifndef QUNGUAN_PINYIN_COMMON_WORDS_H_
#define QUNGUAN_PINYIN_COMMON_WORDS_H_

#include <cstdint>

namespace qunguan {

// True when the characters of GBK codes `first` and `second`, in this order, are a common word.
//   is_common_word(0xB4F3 /* 大 */, 0xBCD2 /* 家 */) is true.
bool is_common_word(std::uint16_t first, std::uint16_t second);

}  // namespace qunguan

#endif  // QUNGUAN_PINYIN_COMMON_WORDS_H_
