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

// Group 8001 bans links in the exact mode, 8002 in the loose mode; both allow the same domains.
// Group 8003 sets nothing: no message there is an offence.
inline constexpr Setting kSettings[] = {
    {"8001", "禁止链接", "1"},
    {"8001", "链接白名单", "qq.com，天猫.com，示例.中国，"},
    {"8002", "禁止链接", "1"},
    {"8002", "匹配方式", "宽松"},
    {"8002", "链接白名单", "qq.com，天猫.com，示例.中国，"},
    {"8003", "关键字", "广告，"},
};
inline constexpr const char* kGroups[] = {"8001", "8002", "8003"};

struct Case {
  const char* content;
  bool link;  // an offence in groups 8001 and 8002
};

inline constexpr Case kCases[] = {
    // File names and words: no links.
    {"readme.md", false},
    {"setup.py", false},
    {"main.rs", false},
    {"run.sh", false},
    {"libfoo.so", false},
    {"file.zip", false},
    {"movie.mov", false},
    {"Hi.It's me", false},
    {"Mr.Li", false},
    {"okay.so what", false},
    {"thanks.love you", false},
    {"that.is.it", false},
    {"ASP.NET", false},
    {"test.app", false},
    {"hello.world", false},
    // Links written to be missed.
    {"47.96.1.2/pay", true},
    {"192.168.1.1:8080/x", true},
    {"evil[.]com", true},
    {"evil .com", true},
    {"evil. com", true},
    {"evil丶com", true},
    {"evil点com", true},
    {"evil·com", true},
    {"evil﹒com", true},
    {"例子.中国", true},
    {"淘宝.com", true},
    {"abc.公司", true},
    // The same forms of allowed domains stay allowed; a Chinese word before one is part of it.
    {"qq[.]com", false},
    {"qq点com", false},
    {"qq . com", false},
    {"news丶qq﹒com/x", false},
    {"www.qq.com", false},
    {"看看 天猫.com 的店", false},
    {"新闻.示例.中国", false},
    {"去天猫.com", true},
    {"qq.com.evil[.]cn", true},
    // The links found before stay links.
    {"http://evil.cn/a", true},
    {"abc.com", true},
    {"看 www.abc.net", true},
};

}  // namespace link_cases

#endif  // QUNGUAN_TESTS_LINK_CASES_H_
