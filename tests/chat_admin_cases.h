// The administrators' chat commands (lists, settings, a setting changed, a warning taken back)
// as a table of messages and the replies each must get, in order, on one store; shared by the
// Linux exports test and the Windows test host, so that both builds answer byte for byte alike.
// Literals are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_CHAT_ADMIN_CASES_H_
#define QUNGUAN_TESTS_CHAT_ADMIN_CASES_H_

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace chat_admin_cases {

struct Entry {
  std::string section;
  std::string key;
  std::string value;
};

// The command words a host routes by: a message that begins with one goes, without the word, to
// the list's administration export; every other message goes to the keyword monitor whole.
inline const char* const kKeywordWord = "#关键字";
inline const char* const kWhitelistWord = "白名单";

struct Step {
  Step(std::string group, std::string member, std::string content, std::string reply,
       std::string word = "")
      : group(std::move(group)),
        member(std::move(member)),
        content(std::move(content)),
        reply(std::move(reply)),
        word(std::move(word)) {}

  std::string group;
  std::string member;
  std::string content;
  std::string reply;  // "" for none
  std::string word;   // "" for the monitor, else kKeywordWord or kWhitelistWord
};

// Items of 8 bytes ("词000001"), each followed by "，": ten bytes an item, so that 100 of them
// fill a page of 1,000 bytes exactly.
inline std::string numbered_items(int first, int last) {
  std::string list;
  for (int i = first; i <= last; ++i) {
    char item[16];
    std::snprintf(item, sizeof item, "词%06d", i);
    list += std::string(item) + "，";
  }
  return list;
}

// 111 and 222 are administrators. 7001 has lists and a setting of its own and inherits the
// rest; 7002 holds a full page of keywords; 7003 one keyword more; 7004 nothing of its own.
inline std::vector<Entry> seed() {
  return {
      {"群管", "管理员", "111，"},
      {"群管", "超级管理员", "222，"},
      {"群管", "例外词", "大麻烦，路口交通，"},
      {"群管", "链接白名单", "qq.com，"},
      {"7001", "关键字", "代练，广告，"},
      {"7001", "白名单", "30004，"},
      {"7001", "匹配方式", "宽松"},
      {"7001", "30003警告记录", "2"},
      {"7002", "关键字", numbered_items(1, 100)},
      {"7002", "例外词", "自己的，"},
      {"7002", "警告上限", "11"},  // not taken: the [群管] value, else the built-in one
      {"7002", "链接白名单",
       "a1.example.com，a2.example.com，a3.example.com，a4.example.com，a5.example.com，"},
      {"7003", "关键字", numbered_items(1, 101)},
      // 7010: a trading group that forbids links and counts warnings for a week.
      {"7010", "关键字", "代练，"},
      {"7010", "禁止链接", "1"},
      {"7010", "链接白名单", "taobao.com，xianyu.com，淘宝.com，"},
      {"7010", "警告有效天数", "7"},
      {"7010", "30005警告记录", "99999999999"},
      // 7011: a keyword of 2,000 bytes written by hand.
      {"7011", "关键字", std::string(2000, 'k') + "，"},
      // 7020: a study group that wants polite refusals.
      {"7020", "关键字", "代练，"},
      {"7020", "回复用语", "文明"},
      // 7021: commands as typed on a phone, in a group that counts floods of three messages.
      {"7021", "关键字", "代练，"},
      {"7021", "刷屏限制", "3/60"},
      {"7021", "30008警告记录", "2"},
      {"7021", "40031警告记录", "1"},
      // 7012: allowed links written in capitals by hand.
      {"7012", "链接白名单", "QQ.COM，taobao.com，"},
  };
}

inline const char* const kWarned =
    "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群";
inline const char* const kSettingNames =
    "匹配方式、例外词、警告上限、警告有效天数、刷屏限制、复读限制、禁止链接、链接白名单";

inline std::vector<Step> steps() {
  const std::string unknown = std::string("没有这个设置：警告次数。可以设置：") + kSettingNames;
  const std::string owner_only = "记录日志只能由机器人主人在群管.ini的[群管]里设置";
  const std::string format = "请输入正确格式：设置#名称#值#";
  const std::string take_back_format = "请输入正确格式：撤销警告#QQ号#";
  auto warned = [](const char* keyword, int count) {
    return "[name]你发送了非法内容：" + std::string(keyword) + "已经被警告了" +
           std::to_string(count) + "次，警告三次后将被踢出本群";
  };
  auto public_suffix = [](const char* item) {
    return "设置失败：" + std::string(item) +
           "是公共后缀，谁都可以在它下面注册网站，写进链接白名单会放行其下所有网站；"
           "请写具体网站的域名，例如qq.com";
  };
  const std::string long_name(300, 'x');
  std::string phrase;  // 150 characters of 长, 300 bytes
  for (int i = 0; i < 150; ++i) phrase += "长";
  std::string shown_phrase;  // what a reply shows of it: 49 characters and "…"
  for (int i = 0; i < 49; ++i) shown_phrase += "长";
  shown_phrase += "…";
  const std::string settings_7021 =
      "本群设置：匹配方式=精确（默认）；例外词=大麻烦，路口交通，（全局）；警告上限=3（默认）；"
      "警告有效天数=不限（默认）；刷屏限制=3/60（本群）；复读限制=不限（默认）；"
      "禁止链接=0（默认）；链接白名单=qq.com，（全局）";
  const std::string keyword_added = "尊敬的管理员[name]，非法关键字已经添加成功了";
  const std::string keyword_deleted = "尊敬的管理员[name]，非法关键字已经成功删除了";
  const std::string member_added = "尊敬的管理员[name]，白名单成员已经添加成功了";
  const std::string member_deleted = "尊敬的管理员[name]，该白名单已经成功删除了";
  const std::string whitelist_format = "请输入正确格式：#白名单+/-内容";
  const std::string keyword_format = "请输入正确格式：关键字+/-内容";
  return {
      // Lists: the group's own, inherited from [群管], empty, and in pages.
      {"7001", "111", "查看关键字#", "本群关键字（共2个）：代练，广告，"},
      {"7001", "222", "请看看查看白名单#谢谢", "本群白名单（共1个）：30004，"},
      {"7001", "111", "查看例外词#", "本群例外词（共2个，全局设置）：大麻烦，路口交通，"},
      {"7001", "111", "查看链接白名单#", "本群链接白名单（共1个，全局设置）：qq.com，"},
      {"7004", "111", "查看关键字#", "本群关键字（共0个）"},
      {"7004", "111", "查看白名单#1#", "本群白名单（共0个）"},
      {"7002", "111", "查看例外词#", "本群例外词（共1个）：自己的，"},
      {"7002", "111", "查看关键字#", "本群关键字（共100个）：" + numbered_items(1, 100)},
      {"7002", "111", "查看关键字#2#", "没有第2页，本群关键字共1页"},
      {"7003", "111", "查看关键字#", "本群关键字（第1/2页，共101个）：" + numbered_items(1, 100)},
      {"7003", "111", "查看关键字#第二页#",
       "本群关键字（第1/2页，共101个）：" + numbered_items(1, 100)},
      {"7003", "111", "查看关键字# 2 #",
       "本群关键字（第2/2页，共101个）：" + numbered_items(101, 101)},
      {"7003", "111", "查看关键字#3#", "没有第3页，本群关键字共2页"},
      {"7003", "111", "查看关键字#0#", "没有第0页，本群关键字共2页"},
      // Settings: each value as the module takes it and where it comes from.
      {"7001", "111", "查看设置#",
       "本群设置：匹配方式=宽松（本群）；例外词=大麻烦，路口交通，（全局）；警告上限=3（默认）；"
       "警告有效天数=不限（默认）；刷屏限制=不限（默认）；复读限制=不限（默认）；"
       "禁止链接=0（默认）；链接白名单=qq.com，（全局）"},
      {"7002", "111", "查看设置#",
       "本群设置：匹配方式=精确（默认）；例外词=自己的，（本群）；警告上限=3（默认）；"
       "警告有效天数=不限（默认）；刷屏限制=不限（默认）；复读限制=不限（默认）；"
       "禁止链接=0（默认）；链接白名单=a1.example.com，a2.example.com，a3.example.com，…（本群）"},
      // A setting changed, cleared and refused.
      {"7001", "111", "设置#警告上限#5#", "已设置本群警告上限=5"},
      {"7001", "111", "设置#警告上限#11#", "设置失败：警告上限要写1到10的整数"},
      {"7001", "111", "设置#警告上限##", "已清除本群的警告上限设置，现在是3（默认）"},
      {"7001", "111", "设置#刷屏限制# 5/10 #", "已设置本群刷屏限制=5/10"},
      {"7001", "111", "设置#刷屏限制#5/0#",
       "设置失败：刷屏限制要写成条数/秒数，条数2到100，秒数1到3600，例如5/10"},
      {"7001", "111", "设置#匹配方式#模糊#", "设置失败：匹配方式要写精确、宽松或拼音"},
      {"7001", "111", "设置#禁止链接#2#", "设置失败：禁止链接要写1（禁止）或0（允许）"},
      {"7001", "111", "设置#警告次数#3#", unknown},
      {"7001", "111", "设置#记录日志#0#", owner_only},
      {"7001", "111", "设置#日志保留月数#3#", owner_only},
      {"7001", "111", "设置#警告上限#5", format},
      {"7001", "111", "设置##5#", format},
      {"7001", "111", "设置#", format},
      // Lists changed by item; a group without its own list starts from the [群管] one.
      {"7001", "111", "设置#例外词#+大麻烦#", "本群例外词中已有：大麻烦"},
      {"7001", "111", "设置#例外词#+小麻烦#", "已在本群例外词中添加：小麻烦"},
      {"7001", "111", "设置#例外词#-路口交通#", "已从本群例外词中删除：路口交通"},
      {"7001", "111", "设置#例外词#-路口交通#", "本群例外词中没有：路口交通"},
      {"7001", "111", "查看例外词#", "本群例外词（共2个）：大麻烦，小麻烦，"},
      {"7001", "111", "设置#链接白名单#+Example.org#", "已在本群链接白名单中添加：Example.org"},
      // Allowed links compare in any letter case; a public suffix would allow every site under
      // it and is refused by name.
      {"7012", "111", "设置#链接白名单#-qq.com#", "已从本群链接白名单中删除：qq.com"},
      {"7012", "111", "设置#链接白名单#+Taobao.COM#", "本群链接白名单中已有：Taobao.COM"},
      {"7012", "111", "设置#链接白名单#+jd.com#", "已在本群链接白名单中添加：jd.com"},
      {"7012", "111", "设置#链接白名单#+JD.com#", "本群链接白名单中已有：JD.com"},
      {"7012", "111", "设置#链接白名单#-qq.com#", "本群链接白名单中没有：qq.com"},
      {"7012", "111", "设置#链接白名单#+com.cn#", public_suffix("com.cn")},
      {"7012", "111", "设置#链接白名单#+GitHub.io#", public_suffix("GitHub.io")},
      {"7012", "111", "设置#链接白名单#jd.com，公司.cn，#", public_suffix("公司.cn")},
      {"7001", "111", "设置#链接白名单#+不是域名#",
       "设置失败：链接白名单要写域名，每个域名后面跟全角逗号“，”，例如qq.com，"},
      {"7004", "111", "设置#例外词#-大麻烦#", "已从本群例外词中删除：大麻烦"},
      {"7004", "111", "设置#例外词#-路口交通#",
       "设置失败：删除后本群没有自己的例外词，会用回[群管]的设置，其中也有这一项"},
      // Crafted values that try to write a second key or a section.
      {"7001", "111", "设置#警告上限#3\r\n[群管]\r\n管理员=999#",
       "设置失败：值里不能有换行、制表符等控制字符"},
      {"7001", "111", "设置#警告上限#3\n999警告记录=1#",
       "设置失败：值里不能有换行、制表符等控制字符"},
      {"7001", "111", "设置#例外词#+x\r\n[群管]\r\n管理员=999#",
       "设置失败：值里不能有换行、制表符等控制字符"},
      {"7001", "111", "设置#例外词#[群管]#", "设置失败：值不能以“[”开头"},
      {"7001", "111", "设置#例外词#\"大麻烦\"#", "设置失败：值不能用引号括起来"},
      {"7001", "111", "查看设置#",
       "本群设置：匹配方式=宽松（本群）；例外词=大麻烦，小麻烦，（本群）；警告上限=3（默认）；"
       "警告有效天数=不限（默认）；刷屏限制=5/10（本群）；复读限制=不限（默认）；"
       "禁止链接=0（默认）；链接白名单=qq.com，example.org，（本群）"},
      {"7001", "111", "设置#例外词##", "已清除本群的例外词设置，现在是大麻烦，路口交通，（全局）"},
      // A warning taken back, one at a time.
      {"7001", "111", "撤销警告#30003#", "已撤销成员30003的一次警告，现在有1次警告"},
      {"7001", "222", "麻烦撤销警告# 30003 #", "已撤销成员30003的一次警告，现在有0次警告"},
      {"7001", "111", "撤销警告#30003#", "成员30003在本群没有警告"},
      {"7001", "111", "撤销警告#abc#", take_back_format},
      {"7001", "111", "撤销警告#30003", take_back_format},
      // Anyone else's command is a message like any other: no command reply.
      {"7001", "30005", "设置#警告上限#1#", ""},
      {"7001", "30005", "查看关键字#", ""},
      {"7001", "30005", "查看设置#", ""},
      {"7001", "30003", "撤销警告#30003#", ""},
      {"7001", "30005", "撤销警告#30003#广告", kWarned},
      // The pinyin mode set from the chat, and shown as it is taken.
      {"7009", "111", "设置#匹配方式#拼音#", "已设置本群匹配方式=拼音"},
      {"7009", "111", "查看设置#",
       "本群设置：匹配方式=拼音（本群）；例外词=大麻烦，路口交通，（全局）；警告上限=3（默认）；"
       "警告有效天数=不限（默认）；刷屏限制=不限（默认）；复读限制=不限（默认）；"
       "禁止链接=0（默认）；链接白名单=qq.com，（全局）"},
      // A message that begins with a command word is checked like any other, whoever sends it:
      // the command word is no way past the keywords.
      {"7010", "30001", "找代练", warned("代练", 1)},
      {"7010", "30001", " 找代练私聊", warned("代练", 2), kWhitelistWord},
      {"7010", "30003", " 找代练私聊 加qq http://evil.xyz", warned("代练", 1), kKeywordWord},
      {"7010", "30002", "+代练陪玩", warned("代练", 1), kKeywordWord},
      {"7010", "30002", "怎么申请？", "", kWhitelistWord},
      {"7010", "30002", "+30002", "你又不是管理员，添你妹的白名单啊", kWhitelistWord},
      {"7010", "30002", " -代打", "你又不是管理员，添你妹的关键字啊", kKeywordWord},
      // An administrator's sentence that merely holds a command word is a message like any
      // other; one that starts with it is a command, and a malformed one gets its hint.
      {"7010", "111", "怎么设置#这个 找代练", warned("代练", 1)},
      {"7010", "111", "设置#这个", format},
      {"7010", "111", "我想撤销警告#这个", ""},
      {"7010", "111", "+\xFF\xFF", "请输入正确格式：关键字+/-内容", kKeywordWord},
      // A list replaced whole says what it replaced, and 恢复设置# brings it back.
      {"7010", "111", "设置#链接白名单#pinduoduo.com#",
       "已设置本群链接白名单=pinduoduo.com（替换了原来的3项：taobao.com，xianyu.com，淘宝.com，"
       "；发送 恢复设置#链接白名单# 可以换回）"},
      {"7010", "111", "查看链接白名单#", "本群链接白名单（共1个）：pinduoduo.com，"},
      {"7010", "111", "恢复设置#链接白名单#",
       "已把本群的链接白名单换回原值：taobao.com，xianyu.com，淘宝.com，"
       "（刚才的值留作原值，再发一次可以换回来）"},
      {"7010", "111", "查看链接白名单#",
       "本群链接白名单（共3个）：taobao.com，xianyu.com，淘宝.com，"},
      {"7010", "111", "恢复设置#警告上限#", "本群的警告上限没有可以换回的原值"},
      {"7010", "111", "恢复设置#", "请输入正确格式：恢复设置#名称#"},
      // Oversized arguments are refused or shown cut; a clear of a member without warnings
      // writes nothing.
      {"7010", "111", "清空警告#40001#", "尊敬的管理员[name],该成员警告已清空"},
      {"7010", "111", "清空警告#" + std::string(30, '9') + "#", "请输入正确格式：清空警告#QQ号#"},
      {"7010", "111", "撤销警告#" + std::string(30, '9') + "#", take_back_format},
      {"7010", "111", "查询警告#" + std::string(30, '9') + "#", "请输入正确格式：查询警告#QQ号#"},
      {"7010", "111", "查看白名单#0000000001#", "本群白名单（共0个）"},
      {"7010", "111", "查看关键字#" + std::string(30, '9') + "#",
       "没有第" + std::string(18, '9') + "…页，本群关键字共1页"},
      {"7010", "111", "设置#" + long_name + "#1#",
       "没有这个设置：" + std::string(98, 'x') + "…。可以设置：" + kSettingNames},
      {"7010", "111", "设置#例外词#" + phrase + "，#", "已设置本群例外词=" + shown_phrase},
      {"7010", "111", "设置#例外词#+" + std::string(65536, 'y') + "#",
       "设置失败：值最长10237个字节"},
      // An exception equal to a keyword would turn the keyword off; text that is not GBK could
      // never be shown or matched.
      {"7010", "111", "设置#例外词#+代练#",
       "设置失败：例外词“代练”和本群的关键字一样，会让这个关键字失效；例外词要写比关键字长的正常说"
       "法"},
      {"7010", "111", "设置#例外词#+a\x81 b#", "设置失败：值里有不是GBK编码的字节"},
      {"7010", "111", "设置#例外词#+\xFF\xFF#", "设置失败：值里有不是GBK编码的字节"},
      // A huge hand-written count stands at 2147483647, also with 警告有效天数.
      {"7010", "111", "查询警告#30005#", "成员30005在本群有2147483647次警告，近两个月没有记录"},
      {"7010", "111", "撤销警告#30005#", "已撤销成员30005的一次警告，现在有2147483646次警告"},
      // No reply is longer than 1,500 bytes: a warning naming a huge keyword is cut.
      {"7011", "30001", std::string(2000, 'k'),
       "[name]你发送了非法内容：" + std::string(1474, 'k') + "…"},
      // Signs from a Chinese input method, spaces around them, and views without their last
      // "#", all at the start of the message.
      {"7021", "111", "查看设置＃", settings_7021},
      {"7021", "111", "查看设置", settings_7021},
      {"7021", "222", " 查看设置 ＃ ", settings_7021},
      {"7021", "111", "查看关键字", "本群关键字（共1个）：代练，"},
      {"7021", "111", "查看关键字　１", "本群关键字（共1个）：代练，"},
      {"7021", "111", "查看关键字＃２＃", "没有第2页，本群关键字共1页"},
      {"7021", "111", "查看白名单", "本群白名单（共0个）"},
      {"7021", "111", "查看例外词", "本群例外词（共2个，全局设置）：大麻烦，路口交通，"},
      {"7021", "111", "查看链接白名单", "本群链接白名单（共1个，全局设置）：qq.com，"},
      {"7021", "111", "设置＃警告上限＃4＃", "已设置本群警告上限=4"},
      {"7021", "111", "设置#警告上限#５#", "已设置本群警告上限=5"},
      {"7021", "111", "设置#警告上限##", "已清除本群的警告上限设置，现在是3（默认）"},
      {"7021", "111", "设置#例外词#＋小麻烦#", "已在本群例外词中添加：小麻烦"},
      {"7021", "111", "设置#例外词#－小麻烦#", "已从本群例外词中删除：小麻烦"},
      // Every command that takes a number takes full-width digits, and needs no last "#".
      {"7021", "111", "查询警告#３０００８#", "成员30008在本群有2次警告，近两个月没有记录"},
      {"7021", "111", "查询警告40031", "成员40031在本群有1次警告，近两个月没有记录"},
      {"7021", "111", "撤销警告#４００３１#", "已撤销成员40031的一次警告，现在有0次警告"},
      {"7021", "111", "撤销警告 30008", "已撤销成员30008的一次警告，现在有1次警告"},
      {"7021", "222", "撤销警告＃　30008　＃", "已撤销成员30008的一次警告，现在有0次警告"},
      // The forms the hints teach: the whitelist with "#", the keywords without.
      {"7021", "111", "#白名单+30006", member_added},
      {"7021", "111", "#白名单－30006", member_deleted},
      {"7021", "111", "＃白名单＋３０００６", member_added},
      {"7021", "111", "关键字+陪玩", keyword_added},
      {"7021", "111", "关键字 － 陪玩", keyword_deleted},
      {"7021", "111", "＋陪玩", keyword_added, kKeywordWord},
      {"7021", "111", "　＋30007", member_added, kWhitelistWord},
      // Malformed administrators' commands get their hints and count nothing: after all these
      // an administrator's ordinary message is no flood (three messages within a minute).
      {"7021", "111", "查询警告", "请输入正确格式：查询警告#QQ号#"},
      {"7021", "111", "撤销警告#abc", take_back_format},
      {"7021", "111", "清空警告 40032", "请输入正确格式：清空警告#QQ号#"},
      {"7021", "111", "#白名单 30006", whitelist_format},
      {"7021", "111", "#白名单 30006", whitelist_format},
      {"7021", "111", "#关键字", keyword_format},
      {"7021", "111", "设置＃这个", format},
      {"7021", "111", "大家好", ""},
      {"7021", "111", "清空警告＃40031＃", "尊敬的管理员[name],该成员警告已清空"},
      // Anyone else's: the same shapes get the same refusals as at the lists' own exports, and
      // the shapes only an administrator's message has get nothing.
      {"7021", "30005", "关键字＋代打", "你又不是管理员，添你妹的关键字啊"},
      {"7021", "30005", "清空警告＃30005＃", "你又不是管理，清空你妹啊"},
      {"7021", "30006", "#白名单+30006", "你又不是管理员，添你妹的白名单啊"},
      {"7021", "30006", "查看设置", ""},
      {"7021", "30007", "查询警告30008", ""},
      {"7021", "30007", "#白名单 30007", ""},
      // 回复用语=文明: the same refusals, politely; every other reply as before.
      {"7020", "30005", "关键字+陪玩", "只有管理员可以修改关键字"},
      {"7020", "30005", "+陪玩", "只有管理员可以修改关键字", kKeywordWord},
      {"7020", "30006", "+30006", "只有管理员可以修改白名单", kWhitelistWord},
      {"7020", "30006", "清空警告#30006#", "只有管理员可以清空警告"},
      {"7020", "30007", "清空警告#30007#代练", warned("代练", 1)},
      {"7020", "111", "查看设置#",
       "本群设置：匹配方式=精确（默认）；例外词=大麻烦，路口交通，（全局）；警告上限=3（默认）；"
       "警告有效天数=不限（默认）；刷屏限制=不限（默认）；复读限制=不限（默认）；"
       "禁止链接=0（默认）；链接白名单=qq.com，（全局）；回复用语=文明（本群）"},
      {"7020", "111", "设置#回复用语#客气#",
       "设置失败：回复用语要写文明（有礼貌的说法）或原样（原来的说法）"},
      {"7020", "111", "+陪玩", keyword_added, kKeywordWord},
      // Set from the chat, and taken at the next message.
      {"7021", "111", "设置#回复用语#文明#", "已设置本群回复用语=文明"},
      {"7021", "30008", "+30008", "只有管理员可以修改白名单", kWhitelistWord},
  };
}

// What must not stand anywhere in 群管.ini afterwards: crafted keys, and a count for a member
// whose warnings were cleared without there being any.
inline std::vector<std::string> absent_from_file() { return {"999", "40001"}; }

// What 群管.ini holds afterwards.
inline std::vector<Entry> read_back() {
  return {
      {"群管", "管理员", "111，"},
      {"群管", "999警告记录", ""},
      {"7001", "警告上限", ""},
      {"7001", "刷屏限制", "5/10"},
      {"7001", "例外词", ""},
      {"7001", "链接白名单", "qq.com，Example.org，"},
      {"7001", "30003警告记录", ""},
      {"7001", "30005警告记录", "1"},
      {"7004", "例外词", "路口交通，"},
      {"7009", "匹配方式", "拼音"},
      {"7010", "链接白名单", "taobao.com，xianyu.com，淘宝.com，"},
      {"7010", "链接白名单原值", "pinduoduo.com"},
      {"7010", "30005警告记录", "2147483646"},
      {"7010", "30001警告记录", "2"},
      {"7010", "30003警告记录", "1"},
      {"7020", "关键字", "代练，陪玩，"},
      {"7020", "30007警告记录", "1"},
      {"7021", "关键字", "代练，陪玩，"},
      {"7021", "白名单", "30006，30007，"},
      {"7021", "例外词", "大麻烦，路口交通，"},
      {"7021", "30008警告记录", ""},
      {"7021", "40031警告记录", ""},
      {"7021", "40032警告记录", ""},
      {"7021", "111警告记录", ""},
      {"7021", "30005警告记录", ""},
      {"7021", "回复用语", "文明"},
      {"7012", "链接白名单", "taobao.com，jd.com，"},
      {"7012", "链接白名单原值", "taobao.com，"},
  };
}

}  // namespace chat_admin_cases

#endif  // QUNGUAN_TESTS_CHAT_ADMIN_CASES_H_
