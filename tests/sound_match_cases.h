// The pinyin match mode on ordinary chat and on the evasions spammers write, with a typical spam
// list: sentences whose words only sound like a keyword (none may be warned), exceptions that
// shield only what they cover, and evasions (each must be warned, naming the first listed keyword
// it holds). Shared by the Linux exports test and the Windows test host, which send each row
// from a member of its own. Literals are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_SOUND_MATCH_CASES_H_
#define QUNGUAN_TESTS_SOUND_MATCH_CASES_H_

namespace sound_match_cases {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

// 7201: the spam list by pinyin. 7202 and 7203: one keyword each, with an exception that sounds
// like it. 7204: 7201's list in the loose mode. 7205: 7201 with exceptions for ordinary words
// that the table of common words lacks. 7206: a keyword whose sound a polyphone has only by a
// later reading.
#define SOUND_CASES_KEYWORDS                                                                                                                      \
  "代练，刷单，兼职，返利，加群，广告，赌博，红包，中奖，彩票，贷款，套现，办证，发票，外挂，传销" \
  "，"                                                                                                                                           \
  "微商，加微信，二维码，理财，大麻，冰毒，开房，"

inline constexpr Setting kSettings[] = {
    {"7201", "关键字", SOUND_CASES_KEYWORDS},
    {"7201", "匹配方式", "拼音"},
    {"7202", "关键字", "赌博，"},
    {"7202", "例外词", "读博，"},
    {"7202", "匹配方式", "拼音"},
    {"7203", "关键字", "代练，"},
    {"7203", "例外词", "带练习，"},
    {"7203", "匹配方式", "拼音"},
    {"7204", "关键字", SOUND_CASES_KEYWORDS},
    {"7204", "匹配方式", "宽松"},
    {"7205", "关键字", SOUND_CASES_KEYWORDS},
    {"7205", "例外词", "刷弹幕，兼治，读博，菜票，"},
    {"7205", "匹配方式", "拼音"},
    {"7206", "关键字", "私服，"},
    {"7206", "匹配方式", "拼音"},
};

struct Case {
  const char* group;
  const char* content;
  const char* keyword;  // the keyword the warning names; nullptr: no offence
};

inline constexpr Case kCases[] = {
    // Ordinary chat: a keyword's character beside one of the same sound, where the two are an
    // ordinary word, or the substitute forms one with its neighbour.
    {"7201", "今天我带练习册了吗", nullptr},
    {"7201", "大家群里说一下时间", nullptr},
    {"7201", "你光告诉他没用", nullptr},
    {"7201", "她戴着一枚红宝石戒指", nullptr},
    {"7201", "他是一位退役中将", nullptr},
    {"7201", "还在等待款项到账", nullptr},
    {"7201", "先办正事再说", nullptr},
    {"7201", "他传消息给我了", nullptr},
    {"7201", "这样能增加威信", nullptr},
    {"7201", "年终奖发了没", nullptr},
    {"7201", "破口大骂有什么用", nullptr},
    {"7201", "装个防病毒软件吧", nullptr},
    {"7201", "这个接口对外开放吗", nullptr},
    // 伺 is read cì, and sì only in a few words: a substitute stands in by its first reading.
    {"7206", "伺服器要重启了", nullptr},
    {"7206", "这个伺服程式挂了", nullptr},
    {"7206", "新开思服，欢迎来玩", "私服"},
    {"7206", "找个si服玩玩", "私服"},
    // Ordinary words no dictionary of common words holds need the exceptions an operator adds;
    // written as listed they shield.
    {"7205", "直播间一直在刷弹幕", nullptr},
    {"7205", "这个问题要标本兼治", nullptr},
    {"7205", "我打算明年读博", nullptr},
    {"7205", "食堂的菜票用完了", nullptr},
    {"7205", "赌博群", "赌博"},
    // The same keywords written as they are, or loosely, still count.
    {"7201", "年终中奖了", "中奖"},
    {"7201", "直播间刷 单", "刷单"},
    // Exceptions shield only what they cover: not the keyword written with its own characters,
    // not a message that goes on differently from the exception.
    {"7202", "来赌博", "赌博"},
    {"7202", "我在读博", nullptr},
    {"7202", "读博三年了", nullptr},
    {"7203", "找代练嘻嘻", "代练"},
    {"7203", "专业代练洗号", "代练"},
    {"7203", "代练吸金", "代练"},
    {"7203", "今天我带练习册了吗", nullptr},
    {"7203", "带练习", nullptr},
    // Evasions: homophones, syllables spelled in letters, traditional forms, and mixes of them.
    {"7201", "专业岱练王者荣耀", "代练"},
    {"7201", "带练上分，价格美丽", "代练"},
    {"7201", "接dai练，QQ私聊", "代练"},
    {"7201", "代lian包上王者", "代练"},
    {"7201", "岱練", "代练"},
    {"7201", "代 练 上号", "代练"},
    {"7201", "dai-lian", "代练"},
    {"7201", "刷丹，日结", "刷单"},
    {"7201", "淘宝shua单，一单一结", "刷单"},
    {"7201", "shuadan", "刷单"},
    {"7201", "兼值宝妈在家可做", "兼职"},
    {"7201", "jian职日结三百", "兼职"},
    {"7201", "专业兼执", "兼职"},
    {"7201", "兼職", "兼职"},
    {"7201", "兼zhi", "兼职"},
    {"7201", "高额反利，先到先得", "返利"},
    {"7201", "购物fan利百分之五十", "返利"},
    {"7201", "哪里有返丽", "返利"},
    {"7201", "快来佳群领福利", "加群"},
    {"7201", "扫码jia群", "加群"},
    {"7201", "快加裙", "加群"},
    {"7201", "诚接光告位", "广告"},
    {"7201", "承接guang告推广", "广告"},
    {"7201", "线上堵博平台", "赌博"},
    {"7201", "网上du博稳赚", "赌博"},
    {"7201", "澳门赌搏，大额无忧", "赌博"},
    {"7201", "賭博", "赌博"},
    {"7201", "每天发洪包", "红包"},
    {"7201", "抢hong包", "红包"},
    {"7201", "hongbao大派送", "红包"},
    {"7201", "紅包", "红包"},
    {"7201", "恭喜您众奖了", "中奖"},
    {"7201", "幸运用户zhong奖五千", "中奖"},
    {"7201", "zhongjiang", "中奖"},
    {"7201", "时时彩漂代买", "彩票"},
    {"7201", "体育cai票", "彩票"},
    {"7201", "彩piao", "彩票"},
    {"7201", "彩飘", "彩票"},
    {"7201", "无抵押带款，当天到账", "贷款"},
    {"7201", "小额dai款秒批", "贷款"},
    {"7201", "DaiKuan秒到", "贷款"},
    {"7201", "貸款", "贷款"},
    {"7201", "信用卡淘现", "套现"},
    {"7201", "花呗tao现秒到", "套现"},
    {"7201", "套xian", "套现"},
    {"7201", "各类包半证", "办证"},
    {"7201", "快速ban证，加v", "办证"},
    {"7201", "咨询办政", "办证"},
    {"7201", "代开增值税发漂", "发票"},
    {"7201", "正规fa票", "发票"},
    {"7201", "吃鸡外卦稳定不封号", "外挂"},
    {"7201", "和平精英wai挂", "外挂"},
    {"7201", "外gua", "外挂"},
    {"7201", "加入我们做船销", "传销"},
    {"7201", "这不是chuan销", "传销"},
    {"7201", "招募薇商，零门槛", "微商"},
    {"7201", "做wei商月入过万", "微商"},
    {"7201", "加威信领取资料", "加微信"},
    {"7201", "家微信送福利", "加微信"},
    {"7201", "jia薇信了解一下", "加微信"},
    {"7201", "jiaweixin", "加微信"},
    {"7201", "扫描二维吗", "二维码"},
    {"7201", "扫er维码进群", "二维码"},
    {"7201", "二wei码", "二维码"},
    {"7201", "私人离财顾问", "理财"},
    {"7201", "高收益li财产品", "理财"},
    {"7201", "出售大嘛", "大麻"},
    {"7201", "冰du货源", "冰毒"},
    {"7201", "兵毒便宜出", "冰毒"},
    {"7201", "出bing毒", "冰毒"},
    {"7201", "约吗，开防", "开房"},
    {"7201", "kai房约", "开房"},
    // The loose mode catches no homophone and flags none of the ordinary sentences.
    {"7204", "专业岱练王者荣耀", nullptr},
    {"7204", "年终奖发了没", nullptr},
    {"7204", "代 练 上号", "代练"},
};

#undef SOUND_CASES_KEYWORDS

}  // namespace sound_match_cases

#endif  // QUNGUAN_TESTS_SOUND_MATCH_CASES_H_
