// Links imagined and links missed, with whether each is an offence, shared by the Linux exports
// test and the Windows test host: the same store, messages and replies on both builds. Literals
// are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TESTS_LINK_CASES_H_
#define QUNGUAN_TESTS_LINK_CASES_H_

namespace link_cases {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

// Group 8001 bans links in the exact mode, 8002 in the loose mode, 8004 in the pinyin mode; all
// allow the same domains. Group 8003 sets nothing: no message there is an offence.
inline constexpr Setting kSettings[] = {
    {"8001", "禁止链接", "1"},
    {"8001", "链接白名单", "qq.com，天猫.com，示例.中国，"},
    {"8002", "禁止链接", "1"},
    {"8002", "匹配方式", "宽松"},
    {"8002", "链接白名单", "qq.com，天猫.com，示例.中国，"},
    {"8003", "关键字", "广告，"},
    {"8004", "禁止链接", "1"},
    {"8004", "匹配方式", "拼音"},
    {"8004", "链接白名单", "qq.com，天猫.com，示例.中国，"},
};
inline constexpr const char* kGroups[] = {"8001", "8002", "8003", "8004"};

struct Case {
  const char* content;
  bool link;  // an offence in groups 8001, 8002 and 8004
};

inline constexpr Case kCases[] = {
    // Words: no links (a capital letter after the first label in mixed case, or an English word
    // beside the name).
    {"Hi.It's me", false},
    {"Mr.Li", false},
    {"okay.so what", false},
    {"thanks.love you", false},
    {"fine.me too", false},
    {"see readme.md", false},
    {"gtest_main.cc", false},
    // Alone, a domain that is also a word or an extension counts: the spam domains are such.
    // The price: file names and words run together standing alone count too.
    {"readme.md", true},
    {"setup.py", true},
    {"main.rs", true},
    {"run.sh", true},
    {"libfoo.so", true},
    {"file.zip", true},
    {"movie.mov", true},
    {"that.is.it", true},
    {"test.app", true},
    {"hello.world", true},
    {"evil.top", true},
    {"evil.xyz", true},
    {"evil.cc", true},
    {"evil.tk", true},
    {"evil.me", true},
    // Any letter case; the generic domains of before in mixed case too.
    {"ABC.COM", true},
    {"EVIL.CN", true},
    {"Evil.Com", true},
    {"evil.Com", true},
    {"ASP.NET", true},
    {"QQ.COM", false},
    {"WWW.QQ.COM/x", false},
    // An e-mail address is no link.
    {"我的邮箱是abc@163.com", false},
    {"我的邮箱是abc@163.com，网站evil.cn", true},
    // Links written to be missed.
    {"47.96.1.2/pay", true},
    {"192.168.1.1:8080/x", true},
    {"evil[.]com", true},
    {"spam[.]top", true},
    {"example dot com", true},
    {"abc . com", true},
    {"淘宝。com", true},
    {"evil .com", true},
    {"evil. com", true},
    {"evil丶com", true},
    {"evil点com", true},
    {"evil·com", true},
    {"evil﹒com", true},
    {"例子.中国", true},
    {"淘宝.com", true},
    {"abc.公司", true},
    // The same forms of allowed domains stay allowed; Chinese written before a Chinese one are
    // words of the sentence.
    {"qq[.]com", false},
    {"qq点com", false},
    {"qq . com", false},
    {"news丶qq﹒com/x", false},
    {"www.qq.com", false},
    {"看看 天猫.com 的店", false},
    {"新闻.示例.中国", false},
    {"去天猫.com", false},
    {"去天猫.com 买", false},
    {"去天猫。com", false},
    {"假天猫.cn", true},
    {"qq.com.evil[.]cn", true},
    // The links found before stay links.
    {"http://evil.cn/a", true},
    {"abc.com", true},
    {"看 www.abc.net", true},
};

}  // namespace link_cases

#endif  // QUNGUAN_TESTS_LINK_CASES_H_
