// Evasions and false positives of keyword lists, with the reply each must get, shared by the
// Linux exports test and the Windows test host: the same store, messages and replies on both
// builds. Literals are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_LOOSE_MATCH_CASES_H_
#define QUNGUAN_TESTS_LOOSE_MATCH_CASES_H_

namespace loose_match_cases {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

#define LOOSE_CASES_KEYWORDS "代练，加qq，ass，12345，大麻，口交，【广告】，"

// Group 7001 matches loosely, 7002 exactly with the same exceptions, 7003 has no settings; 7004
// matches loosely with an exception that holds fillers of its own.
inline constexpr Setting kSettings[] = {
    {"7001", "关键字", LOOSE_CASES_KEYWORDS},
    {"7001", "匹配方式", "宽松"},
    {"7001", "例外词", "大麻烦，路口交通，"},
    {"7002", "关键字", LOOSE_CASES_KEYWORDS},
    {"7002", "匹配方式", "精确"},
    {"7002", "例外词", "大麻烦，路口交通，"},
    {"7003", "关键字", LOOSE_CASES_KEYWORDS},
    {"7004", "关键字", "广告，"},
    {"7004", "匹配方式", "宽松"},
    {"7004", "例外词", "【广告】，"},
};

struct Case {
  const char* group;
  const char* content;
  const char* keyword;  // the keyword the warning names; nullptr: no offence
};

inline constexpr Case kCases[] = {
    // Fillers of each kind, up to three in a row.
    {"7001", "找代 练吗", "代练"},
    {"7001", "代.练", "代练"},
    {"7001", "代、练", "代练"},
    {"7001", "代　练", "代练"},  // ideographic space
    {"7001", "代★☆练", "代练"},
    {"7001", "代（）练", "代练"},
    {"7001", "代 . 练", "代练"},    // three: still a hit
    {"7001", "代 .. 练", nullptr},  // four: the run breaks the match
    // Repeats, counted with the fillers.
    {"7001", "代代练练", "代练"},
    {"7001", "加加加qq", "加qq"},
    {"7001", "【广广广广告】", "【广告】"},  // three repeats
    {"7001", "【广广.广告】", "【广告】"},   // two repeats and a filler
    {"7001", "【广广..广告】", nullptr},     // four in a row
    {"7001", "【广广广广广告】", nullptr},
    // The first listed keyword wins, wherever it stands.
    {"7001", "加qq代练", "代练"},
    // Traditional forms, full-width and mixed-case Latin.
    {"7001", "代練", "代练"},
    {"7001", "加ＱＱ", "加qq"},
    {"7001", "加QQ", "加qq"},
    {"7001", "加Ｑq群", "加qq"},
    {"7001", "加 q q", "加qq"},
    // English keywords stand as words.
    {"7001", "class", nullptr},
    {"7001", "ASS!", "ass"},
    {"7001", "ａｓｓ", "ass"},
    {"7001", "a.s.s", "ass"},
    {"7001", "assume", nullptr},
    // Styled digits inside numbers.
    {"7001", "加①②③④⑤", "12345"},
    {"7001", "⑴⑵⑶⑷⑸", "12345"},
    {"7001", "１２３４５", "12345"},
    {"7001", "9912345", nullptr},
    // A character of the keyword itself is no filler for it.
    {"7001", "【广 告】", "【广告】"},
    {"7001", "【广】告】", nullptr},
    // Exceptions covering the hit, and not covering it.
    {"7001", "真是大麻烦", nullptr},
    {"7001", "出售大麻烦", nullptr},
    {"7001", "大 麻烦", nullptr},   // fillers inside the keyword's own match
    {"7001", "大大麻烦", nullptr},  // and repeats, also after its end: no filler
    {"7001", "大麻麻烦", nullptr},
    // Fillers the sender puts after the keyword's end set it apart from the exception's rest.
    {"7001", "出售大麻，烦请私聊", "大麻"},
    {"7001", "出售大麻~烦", "大麻"},
    {"7001", "出售大 麻 烦", "大麻"},
    {"7001", "大麻　烦", "大麻"},
    {"7001", "大麻.烦", "大麻"},
    {"7001", "大麻烦，买大麻吗", "大麻"},
    {"7001", "路口交通", nullptr},
    {"7001", "路口 交", "口交"},
    // The same exceptions in the exact mode; no evasion is caught there.
    {"7002", "真是大麻烦", nullptr},
    {"7002", "大麻烦，买大麻吗", "大麻"},
    {"7002", "出售大麻，烦请私聊", "大麻"},
    {"7002", "代练", "代练"},
    {"7002", "代 练", nullptr},
    {"7002", "代練", nullptr},
    {"7002", "加ＱＱ", nullptr},
    {"7002", "class", "ass"},
    // A group without the settings: bytes as they are, no exceptions.
    {"7003", "代 练", nullptr},
    {"7003", "加QQ", nullptr},
    {"7003", "真是大麻烦", "大麻"},
    {"7003", "class", "ass"},
    // An exception's own fillers may stand after the keyword; no other filler may.
    {"7004", "【广告】", nullptr},
    {"7004", "【 广告】", nullptr},
    {"7004", "【广 告】", nullptr},
    {"7004", "【广告 】", "广告"},
    {"7004", "【广告.】", "广告"},
    {"7004", "广告】", "广告"},
};

#undef LOOSE_CASES_KEYWORDS

}  // namespace loose_match_cases

#endif  // QUNGUAN_TESTS_LOOSE_MATCH_CASES_H_
