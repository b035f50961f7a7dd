// One operator, many groups: lists in [群管] for every group, administrators of one group,
// keywords that remove at once, warnings by hand and several list items in one command, as a
// table of messages and the replies each must get, in order, on one store; shared by the Linux
// exports test and the Windows test host, so that both builds answer byte for byte alike. Rows
// remove members: both runners keep a stand-in host library beside the module.
// Literals are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_GROUP_ADMIN_CASES_H_
#define QUNGUAN_TESTS_GROUP_ADMIN_CASES_H_

#include <string>
#include <vector>

#include "tests/chat_admin_cases.h"

namespace group_admin_cases {

using chat_admin_cases::Entry;
using chat_admin_cases::kKeywordWord;
using chat_admin_cases::kWhitelistWord;
using chat_admin_cases::Step;

// A reply holding the time of a record line: `expected` is "<front>*<end>", and the reply must
// start with the front and end with the end.
inline bool reply_matches(const std::string& reply, const std::string& expected) {
  const std::size_t star = expected.find('*');
  if (star == std::string::npos) return reply == expected;
  const std::string front = expected.substr(0, star);
  const std::string end = expected.substr(star + 1);
  return reply.size() >= front.size() + end.size() && reply.compare(0, front.size(), front) == 0 &&
         reply.compare(reply.size() - end.size(), end.size(), end) == 0;
}

// 111 and 222 run every group; 333 runs 8001 only. [群管] lists keywords, a whitelist and a
// keyword that removes at once for every group; 8001 has lists of its own besides, 8002 a
// keyword list only, 8003 nothing.
inline std::vector<Entry> seed() {
  return {
      {"群管", "管理员", "111，"},        {"群管", "超级管理员", "222，"},
      {"群管", "关键字", "赌博，代练，"}, {"群管", "白名单", "50000，"},
      {"群管", "立即踢出", "诈骗链接，"}, {"8001", "管理员", "333，"},
      {"8001", "关键字", "代练，外挂，"}, {"8001", "白名单", "30009，"},
      {"8001", "立即踢出", "卖号，"},     {"8001", "30002警告记录", "2"},
      {"8001", "30003警告记录", "1"},     {"8002", "关键字", "刷单，"},
  };
}

inline std::vector<Step> steps() {
  auto warned = [](const std::string& who, const char* rule, int count) {
    return who + "你发送了非法内容：" + rule + "已经被警告了" + std::to_string(count) +
           "次，警告三次后将被踢出本群";
  };
  const std::string removed = "[name]因为违反群规被踢了";
  const std::string keyword_added = "尊敬的管理员[name]，非法关键字已经添加成功了";
  const std::string not_admin_keywords = "你又不是管理员，添你妹的关键字啊";
  const std::string warn_format = "请输入正确格式：警告#QQ号#理由#";
  return {
      // Administrators of one group: 333 runs 8001, and is anyone else in 8002, at every
      // command; 111 of [群管] runs both.
      {"8001", "333", "+开挂", keyword_added, kKeywordWord},
      {"8002", "333", "+开挂", not_admin_keywords, kKeywordWord},
      {"8002", "333", "关键字+开挂", not_admin_keywords},
      {"8002", "333", "清空警告#30001#", "你又不是管理，清空你妹啊"},
      {"8002", "333", "查看关键字#", ""},
      {"8002", "333", "设置#警告上限#5#", ""},
      {"8002", "333", "警告#30008#刷屏#", ""},
      {"8001", "333", "清空警告#30003#", "尊敬的管理员[name],该成员警告已清空"},
      {"8001", "333", "警告#30008#刷屏#", warned("30008", "刷屏", 1)},
      {"8002", "111", "+开挂", keyword_added, kKeywordWord},
      // Lists of [群管] for every group besides the group's own. A keyword in both counts once;
      // either whitelist leaves its members alone.
      {"8003", "30001", "来赌博吗", warned("[name]", "赌博", 1)},
      {"8001", "30004", "代练代练", warned("[name]", "代练", 1)},
      {"8001", "50000", "代练", ""},
      {"8001", "30009", "外挂", ""},
      {"8001", "111", "查看关键字#",
       "本群关键字（共4个）：代练（本群），外挂（本群），开挂（本群），赌博（全局），"},
      {"8001", "111", "查看白名单#", "本群白名单（共2个）：30009（本群），50000（全局），"},
      {"8002", "111", "查看白名单#", "本群白名单（共1个）：50000（全局），"},
      // The chat changes the group's own list only.
      {"8001", "111", "-赌博", "该关键字是[群管]的全局关键字，只能在群管.ini的[群管]里删除",
       kKeywordWord},
      {"8001", "111", "+赌博", "该关键字已在[群管]的全局关键字里，不用添加", kKeywordWord},
      {"8003", "111", "-50000", "该成员在[群管]的全局白名单里，只能在群管.ini的[群管]里删除",
       kWhitelistWord},
      {"8001", "333", "-代练", "尊敬的管理员[name]，非法关键字已经成功删除了", kKeywordWord},
      {"8001", "30010", "代练", warned("[name]", "代练", 1)},  // still listed for every group
      // 立即踢出: the first offence removes, whatever the count; a keyword only there is one.
      {"8001", "30002", "出卖号了", removed},
      {"8003", "30005", "点这个诈骗链接", removed},
      {"8003", "30005", "赌博", warned("[name]", "赌博", 1)},
      {"8001", "333", "查询警告#30002#",
       "成员30002在本群有0次警告，最近一次：*踢出（立即踢出：卖号）"},
      // Warnings by hand count as a keyword's: the third removes.
      {"8002", "111", "警告#30006#刷屏#", warned("30006", "刷屏", 1)},
      {"8002", "111", "警告＃３０００６＃骂人", warned("30006", "骂人", 2)},
      {"8002", "30006", "查询警告#", "成员30006在本群有2次警告，最近一次：*警告（骂人）"},
      {"8002", "30006", "查询警告", "成员30006在本群有2次警告，最近一次：*警告（骂人）"},
      {"8002", "111", "警告#30006#广告#", "30006因为违反群规被踢了"},
      {"8002", "30006", "查询警告#", "成员30006在本群有0次警告，最近一次：*踢出（广告）"},
      {"8002", "111", "警告#abc#刷屏#", warn_format},
      {"8002", "111", "警告#30006##", warn_format},
      {"8002", "111", "警告#30006#", warn_format},
      {"8002", "30007", "警告#30006#刷屏#", ""},
      // A member's own query is checked like any message first.
      {"8002", "30011", "查询警告#刷单", warned("[name]", "刷单", 1)},
      // Several items at once: each added or deleted, in one write, the reply naming all.
      {"8002", "111", "+代肝，陪玩，刷单，",
       "尊敬的管理员[name]，已添加关键字：代肝，陪玩，；已经存在：刷单，", kKeywordWord},
      {"8002", "111", "白名单+30012，30013", "尊敬的管理员[name]，已添加白名单：30012，30013，"},
      {"8002", "111", "+30013,abc，50000，",
       "尊敬的管理员[name]"
       "，没有添加新的白名单；已经存在：30013，50000，；未添加（格式不对）：abc，",
       kWhitelistWord},
      {"8002", "111", "-陪玩，赌博，不存在的词",
       "尊敬的管理员[name]，已删除关键字：陪玩，；本来就不存在：不存在的词，；"
       "未删除（[群管]的全局关键字，只能在群管.ini的[群管]里删除）：赌博，",
       kKeywordWord},
      {"8002", "333", "+甲，乙", not_admin_keywords, kKeywordWord},
      {"8002", "111", "+，，", "请输入正确格式：关键字+/-内容", kKeywordWord},
  };
}

// The removals the host was asked for, in order: "group member".
inline std::vector<std::string> removals() { return {"8001 30002", "8003 30005", "8002 30006"}; }

// What 群管.ini holds afterwards.
inline std::vector<Entry> read_back() {
  return {
      {"群管", "关键字", "赌博，代练，"},   {"群管", "白名单", "50000，"},
      {"8001", "关键字", "外挂，开挂，"},   {"8002", "关键字", "刷单，开挂，代肝，"},
      {"8002", "白名单", "30012，30013，"}, {"8001", "30002警告记录", ""},
      {"8001", "30003警告记录", ""},        {"8001", "30004警告记录", "1"},
      {"8001", "30008警告记录", "1"},       {"8003", "30001警告记录", "1"},
      {"8003", "30005警告记录", "1"},       {"8002", "30006警告记录", ""},
      {"8002", "30011警告记录", "1"},       {"8002", "30008警告记录", ""},
  };
}

// What must not stand anywhere in 群管.ini afterwards: counts of members warned by no one
// entitled to, and a setting changed by another group's administrator.
inline std::vector<std::string> absent_from_file() { return {"30007警告记录", "警告上限"}; }

}  // namespace group_admin_cases

#endif  // QUNGUAN_TESTS_GROUP_ADMIN_CASES_H_
