// Evasions the pinyin match mode catches and false positives it must not make, with the reply
// each must get, shared by the Linux exports test and the Windows test host: the same store,
// messages and replies on both builds. Literals are GBK (the sources are compiled with
// -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_PINYIN_MATCH_CASES_H_
#define QUNGUAN_TESTS_PINYIN_MATCH_CASES_H_

namespace pinyin_match_cases {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

#define PINYIN_CASES_KEYWORDS "代练，加微信，赌，ass，"

// Group 7101 matches by pinyin, with an exception that holds an ordinary word sounding like a
// keyword; 7102 matches loosely with the same lists. [群管] makes pinyin every group's default:
// 7104 takes it, 7105 sets its own 精确.
inline constexpr Setting kSettings[] = {
    {"7101", "关键字", PINYIN_CASES_KEYWORDS},
    {"7101", "匹配方式", "拼音"},
    {"7101", "例外词", "带练习，"},
    {"7102", "关键字", PINYIN_CASES_KEYWORDS},
    {"7102", "匹配方式", "宽松"},
    {"7102", "例外词", "带练习，"},
    {"群管", "匹配方式", "拼音"},
    {"7104", "关键字", PINYIN_CASES_KEYWORDS},
    {"7105", "关键字", PINYIN_CASES_KEYWORDS},
    {"7105", "匹配方式", "精确"},
};

struct Case {
  const char* group;
  const char* content;
  const char* keyword;  // the keyword the warning names; nullptr: no offence
};

inline constexpr Case kCases[] = {
    // Homophones, and syllables spelled in letters, mixed with characters; the reply names the
    // keyword as listed.
    {"7101", "代练", "代练"},
    {"7101", "找岱练吗", "代练"},
    {"7101", "带练上分", "代练"},
    {"7101", "dai练", "代练"},
    {"7101", "代lian", "代练"},
    {"7101", "DaiLian", "代练"},
    {"7101", "dai lian", "代练"},
    {"7101", "DAILIAN", "代练"},
    {"7101", "找ｄａｉ－ｌｉａｎ", "代练"},  // full width, a filler between
    {"7101", "加薇信", "加微信"},
    {"7101", "jia weixin", "加微信"},
    {"7101", "加wei信", "加微信"},
    {"7101", "今晚du一把", "赌"},
    // What the loose mode already caught still counts.
    {"7101", "代 . 练", "代练"},
    {"7101", "代練", "代练"},
    {"7101", "ASS!", "ass"},
    // English words holding a syllable, and pinyin letters inside a longer word.
    {"7101", "during the day", nullptr},
    {"7101", "sandai练", nullptr},
    {"7101", "dailianxi", nullptr},
    {"7101", "class", nullptr},
    // Words written wholly in other characters of the same readings are other words.
    {"7101", "路上堵车了", nullptr},
    {"7101", "岱链", nullptr},
    // Initials alone, a syllable broken by a filler, too many fillers.
    {"7101", "找dl", nullptr},
    {"7101", "d ai练", nullptr},
    {"7101", "dai....lian", nullptr},
    // A homophone that is part of an ordinary word, shielded by an exception matched in the same
    // mode; set apart from the exception's rest, it counts again.
    {"7101", "记得带练习册", nullptr},
    {"7101", "dai练习", nullptr},
    {"7101", "带练，习", "代练"},
    // The loose mode catches none of the homophones or spellings.
    {"7102", "岱练", nullptr},
    {"7102", "dai练", nullptr},
    {"7102", "jia weixin", nullptr},
    {"7102", "代 练", "代练"},
    // The mode as every group's default; a group's own 匹配方式 overrides it.
    {"7104", "带练", "代练"},
    {"7104", "DaiLian", "代练"},
    {"7105", "带练", nullptr},
    {"7105", "代 练", nullptr},
    {"7105", "代练", "代练"},
};

#undef PINYIN_CASES_KEYWORDS

}  // namespace pinyin_match_cases

#endif  // QUNGUAN_TESTS_PINYIN_MATCH_CASES_H_
