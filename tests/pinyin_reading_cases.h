// The pinyin match mode's readings and spellings, with the reply each message must get, shared
// by the Linux exports test and the Windows test host: every modern reading of a character
// counts, spelled words may carry tone marks or tone digits, and a number or an upper-case word
// right after a spelled word does not hide it, while a letter that goes on with the word does.
// Every message comes from a sender of its own, so nobody reaches a third offence. Literals are
// GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_PINYIN_READING_CASES_H_
#define QUNGUAN_TESTS_PINYIN_READING_CASES_H_

namespace pinyin_reading_cases {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

#define DOU10 "都都都都都都都都都都"
#define DOU100 DOU10 DOU10 DOU10 DOU10 DOU10 DOU10 DOU10 DOU10 DOU10 DOU10
#define DOU500 DOU100 DOU100 DOU100 DOU100 DOU100
#define READING_CASES_KEYWORDS "代练，红包，加微信，赌，银行，重庆，长城，音乐，还款，调包，"

// 7201 matches by pinyin; 7202 holds the same list in the loose mode, which none of the readings
// or spellings reach; 7203 lists a keyword of 500 "都" (du, dou) beside an ordinary one.
inline constexpr Setting kSettings[] = {
    {"7201", "关键字", READING_CASES_KEYWORDS}, {"7201", "匹配方式", "拼音"},
    {"7202", "关键字", READING_CASES_KEYWORDS}, {"7202", "匹配方式", "宽松"},
    {"7203", "关键字", DOU500 "，代练，"},      {"7203", "匹配方式", "拼音"},
};

struct Case {
  const char* group;
  const char* content;
  const char* keyword;  // the keyword the warning names; nullptr: no offence
};

inline constexpr Case kCases[] = {
    // A number or an upper-case word after a spelled word: the usual contact shape.
    {"7201", "dailian123", "代练"},
    {"7201", "dailianQQ", "代练"},
    {"7201", "hongbao666", "红包"},
    {"7201", "代lian8", "代练"},
    {"7201", "红bao8", "红包"},
    {"7201", "jiaweixin123", "加微信"},
    {"7201", "代lianQQ", "代练"},
    {"7201", "dai练8", "代练"},
    {"7201", "找dailian 12345678", "代练"},
    // Tone marks and tone digits.
    {"7201", "dài liàn", "代练"},
    {"7201", "hóngbāo", "红包"},
    {"7201", "dai4lian4", "代练"},
    {"7201", "hong2bao1领取", "红包"},
    {"7201", "jiā wēi xìn", "加微信"},
    {"7201", "今晚dǔ一把", "赌"},
    // Every modern reading of a character of several.
    {"7201", "yinhang", "银行"},
    {"7201", "银杭卡号", "银行"},
    {"7201", "chong庆", "重庆"},
    {"7201", "chang城", "长城"},
    {"7201", "音yue", "音乐"},
    {"7201", "huan款", "还款"},
    {"7201", "tiao包", "调包"},
    // A letter that goes on with the word, a number between syllables, upper case throughout.
    {"7201", "during the day", nullptr},
    {"7201", "dailianxi", nullptr},
    {"7201", "dai12lian", nullptr},
    {"7201", "DAILIANQQ", nullptr},
    {"7201", "hongbaozi", nullptr},
    // Other characters of the same readings alone are other words.
    {"7201", "引航", nullptr},
    // The loose mode reads no pinyin.
    {"7202", "dailian123", nullptr},
    {"7202", "yinhang", nullptr},
    {"7202", "银杭", nullptr},
    {"7202", "代练", "代练"},
    // Long runs of a character of two readings against a keyword of hundreds of them: the long
    // keyword is found where the run holds it, and a keyword after a run that does not.
    {"7203", DOU500 DOU100, DOU500},
    {"7203", DOU100 DOU100 DOU100 DOU100 "dai练", "代练"},
    {"7203", DOU100 DOU100 DOU100 DOU100 "代lian8", "代练"},
    {"7203", DOU100 DOU100 DOU100 DOU100, nullptr},
};

#undef READING_CASES_KEYWORDS
#undef DOU500
#undef DOU100
#undef DOU10

}  // namespace pinyin_reading_cases

#endif  // QUNGUAN_TESTS_PINYIN_READING_CASES_H_
