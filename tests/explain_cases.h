// Every hit explained: the administrators' trial 测试#文本#, the record's note of what matched and
// how, and the setting 同音处理=记录, as a table of messages and replies on one store, and the
// record lines the hits write. Shared by the Linux exports test and the Windows test host, so
// that both builds answer and record byte for byte alike. No row removes a member. Literals are
// GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_EXPLAIN_CASES_H_
#define QUNGUAN_TESTS_EXPLAIN_CASES_H_

#include <string>
#include <vector>

namespace explain_cases {

struct Entry {
  std::string section;
  std::string key;
  std::string value;  // in read_back(), "" for a key that must not be there
};

struct Step {
  std::string group;
  std::string member;
  std::string content;
  std::string reply;  // "" for none
};

// 111 is the administrator. [群管] sets 同音处理=记录 for every group: 7201 takes it back with its
// own 警告, has exceptions and forbids links but qq.com, 7202 inherits it, 7203 matches loosely (no
// homophones at all), 7204 matches by pinyin without the setting's key anywhere but [群管] (an
// invalid own value).
inline std::vector<Entry> seed() {
  return {
      {"群管", "管理员", "111，"},
      {"群管", "同音处理", "记录"},
      {"7201", "关键字", "代练，加微信，广告，"},
      {"7201", "匹配方式", "拼音"},
      {"7201", "例外词", "带练习，带练哥，"},
      {"7201", "禁止链接", "1"},
      {"7201", "链接白名单", "qq.com，"},
      {"7201", "同音处理", "警告"},
      {"7202", "关键字", "代练，加微信，广告，"},
      {"7202", "匹配方式", "拼音"},
      {"7203", "关键字", "代练，广告，"},
      {"7203", "匹配方式", "宽松"},
      {"7204", "关键字", "代练，"},
      {"7204", "匹配方式", "拼音"},
      {"7204", "同音处理", "少警告"},
  };
}

inline const char* const kFormat = "请输入正确格式：测试#文本#";
inline const char* const kClean = "测试结果：不会警告，没有命中关键字和链接规则";

// The trials: answered, and nothing written (the store stays as seeded, no record is started).
inline std::vector<Step> trial_steps() {
  return {
      {"7201", "111", "测试#找代练#", "测试结果：会警告，命中关键字“代练”（原文）"},
      {"7201", "111", "测试#代 . 練#", "测试结果：会警告，命中关键字“代练”（宽松：代 . 練）"},
      {"7201", "111", "测试#找岱练#", "测试结果：会警告，命中关键字“代练”（谐音：岱练）"},
      {"7201", "111", "测试#dai练私聊#", "测试结果：会警告，命中关键字“代练”（拼音：dai练）"},
      {"7201", "111", "测试# jia weixin #",
       "测试结果：会警告，命中关键字“加微信”（拼音：jia weixin）"},
      // The first listed keyword is named, with its own match.
      {"7201", "111", "测试#广告找带练#", "测试结果：会警告，命中关键字“代练”（谐音：带练）"},
      // An exception shields; the same text in a group without it is a hit.
      {"7201", "111", "测试#找带练哥#", kClean},
      {"7202", "111", "测试#找带练哥#",
       "测试结果：只记录，不警告不计数，命中关键字“代练”（谐音：带练），本群同音处理=记录"},
      // A homophone that makes a common word with the character beside it is no hit.
      {"7201", "111", "测试#记得带练习册#", kClean},
      {"7202", "111", "测试#记得带练习册#", kClean},
      {"7201", "111", "测试#看 http://spam.com/x#",
       "测试结果：会警告，含本群禁止的链接（域名：spam.com）"},
      {"7201", "111", "测试#看 http://qq.com/x#", kClean},  // an allowed domain
      {"7201", "111", "测试#今天天气不错#", kClean},
      // The text runs to the last "#"; full-width signs read as half-width.
      {"7201", "111", "测试＃代#练＃", "测试结果：会警告，命中关键字“代练”（宽松：代#练）"},
      {"7201", "111", "测试##", kFormat},
      {"7201", "111", "测试#   #", kFormat},
      // 同音处理=记录 from [群管]: a homophone or a spelling is only noted; what the loose mode
      // finds is warned as ever.
      {"7202", "111", "测试#dai练#",
       "测试结果：只记录，不警告不计数，命中关键字“代练”（拼音：dai练），本群同音处理=记录"},
      {"7202", "111", "测试#代練#", "测试结果：会警告，命中关键字“代练”（宽松：代練）"},
      {"7202", "111", "测试#岱练加微信#", "测试结果：会警告，命中关键字“加微信”（原文）"},
      {"7204", "111", "测试#岱练#",
       "测试结果：只记录，不警告不计数，命中关键字“代练”（谐音：岱练），本群同音处理=记录"},
      // The loose mode knows no homophones; the setting changes nothing there.
      {"7203", "111", "测试#岱练#", kClean},
      {"7203", "111", "测试#代、练#", "测试结果：会警告，命中关键字“代练”（宽松：代、练）"},
      // Anyone else is refused, and checked like any message.
      {"7201", "30001", "测试#今天天气不错#", "你又不是管理，测试你妹啊"},
  };
}

inline std::string warned(const std::string& keyword) {
  return "[name]你发送了非法内容：" + keyword + "已经被警告了1次，警告三次后将被踢出本群";
}

// Hits, each recorded.
inline std::vector<Step> hit_steps() {
  return {
      {"7201", "30002", "测试#代练#", warned("代练")},  // a member's trial is a message
      {"7201", "30003", "找岱练", warned("代练")},
      {"7201", "30004", "dai练 私聊", warned("代练")},
      {"7201", "30005", "看 http://spam.com/x",
       "[name]你发送了本群禁止的链接，已经被警告了1次，警告三次后将被踢出本群"},
      {"7202", "30006", "找岱练", ""},
      {"7202", "30007", "dai练 加微信", warned("加微信")},
      {"7202", "30008", "代 练", warned("代练")},
      {"7203", "30009", "代練", warned("代练")},
  };
}

// The record lines of hit_steps(), in order, each without its time column.
inline std::vector<std::string> hit_lines() {
  return {
      ",7201,30002,警告,\"代练\",1,\"测试#代练#\"",
      ",7201,30003,警告,\"代练，谐音：岱练\",1,\"找岱练\"",
      ",7201,30004,警告,\"代练，拼音：dai练\",1,\"dai练 私聊\"",
      ",7201,30005,警告,\"链接，域名：spam.com\",1,\"看 http://spam.com/x\"",
      ",7202,30006,只记录,\"代练，谐音：岱练\",,\"找岱练\"",
      ",7202,30007,警告,\"加微信\",1,\"dai练 加微信\"",
      ",7202,30008,警告,\"代练，宽松：代 练\",1,\"代 练\"",
      ",7203,30009,警告,\"代练，宽松：代練\",1,\"代練\"",
  };
}

// After every step: what 群管.ini holds.
inline std::vector<Entry> read_back() {
  return {
      {"7201", "111警告记录", ""},    {"7202", "111警告记录", ""},   {"7201", "30001警告记录", ""},
      {"7201", "30003警告记录", "1"}, {"7202", "30006警告记录", ""}, {"7202", "30007警告记录", "1"},
  };
}

}  // namespace explain_cases

#endif  // QUNGUAN_TESTS_EXPLAIN_CASES_H_
