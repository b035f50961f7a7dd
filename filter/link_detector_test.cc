#include "filter/link_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qunguan {
namespace {

std::vector<std::string> hosts(const std::string& content, bool loose) {
  std::vector<std::string> found;
  for (const GbkText& host :
       find_link_hosts(content, loose ? &fold_full_width_for_links : nullptr)) {
    found.emplace_back(host);
  }
  return found;
}

// Runs of cases found alike in the exact and the loose mode.
struct BothModes {
  const char* content;
  std::vector<std::string> hosts;
};

void expect_in_both_modes(const std::vector<BothModes>& cases) {
  for (const BothModes& c : cases) {
    EXPECT_EQ(hosts(c.content, false), c.hosts) << c.content << " (exact)";
    EXPECT_EQ(hosts(c.content, true), c.hosts) << c.content << " (loose)";
  }
}

TEST(LinkDetectorTest, FindsLinksWithAndWithoutScheme) {
  struct Case {
    const char* content;
    bool loose;
    std::vector<std::string> hosts;
  };
  const Case cases[] = {
      {"看 http://abc.com/x?y=1", false, {"abc.com"}},
      {"HTTPS://Example.ORG:8080/", false, {"example.org"}},
      {"http://localhost 和 http://10.0.0.1", false, {"localhost", "10.0.0.1"}},
      {"去 www.qq.com 看看", false, {"www.qq.com"}},
      {"www.intranet", false, {"www.intranet"}},
      {"见abc.com。", false, {"abc.com"}},
      {"见abc.com。", true, {"abc.com"}},
      {"x.cn、t.me/abc", false, {"x.cn", "t.me"}},
      {"qq.com.evil.cn", false, {"qq.com.evil.cn"}},
      {"http://qq.com@evil.cn", false, {"qq.com", "evil.cn"}},
      {"版本1.2，文件a.b", false, {}},
      {"abc.notatld", false, {}},
      {"a..com", false, {}},
      {"只有中文", false, {}},
      // Between English words the full stop "。" is a dot in the loose mode only; after Chinese
      // in both ("淘宝。com").
      {"www。abc。com", false, {}},
      {"www。abc。com", true, {"www.abc.com"}},
      {"ａｂｃ．ＣＯＭ", true, {"abc.com"}},
      {"ａｂｃ．ＣＯＭ", false, {}},
      {"abc.com.很好用", false, {"abc.com"}},
      {"来qq.com", false, {"qq.com"}},
      // A two-byte character whose second byte is an ASCII letter: "丂" is 81 40 ("@"), "\x81a"
      // is 81 61: none is read as part of a host name.
      {"\x81"
       "abc.com",
       false,
       {"bc.com"}},
      {"\x81\x40qq.com", false, {"qq.com"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts(c.content, c.loose), c.hosts) << c.content << (c.loose ? " (loose)" : "");
  }
}

TEST(LinkDetectorTest, FileNamesAndWordsAreNoLinks) {
  expect_in_both_modes({
      // A capital letter after the first label in mixed case: words.
      {"Hi.It's me", {}},
      {"Mr.Li", {}},
      {"Evil.top", {}},
      // An English word beside the name, across blanks: a sentence run on.
      {"okay.so what", {}},
      {"thanks.love you", {}},
      {"fine.me too", {}},
      {"we are done.so", {}},
      {"see readme.md", {}},
      {"open setup.py now", {}},
      // A character of paths or code against it: a file name.
      {"gtest_main.cc", {}},
      {"src/main.cc", {}},
      {"C:\\tools\\run.sh", {}},
      {"x=notes.md", {}},
      {"setup.py:42", {}},
      {"main.cc(42): error", {}},
      // Led by Chinese, with an English word or a capital letter after it.
      {"学过.NET吗", {}},
      {"好的.so", {}},
      // The same names with a path are links.
      {"readme.md/x", {"readme.md"}},
      {"hello.world/", {"hello.world"}},
      // The generic domains of before and the Chinese ones count without a path.
      {"abc.com", {"abc.com"}},
      {"QQ.com", {"qq.com"}},
      {"a.b.org", {"a.b.org"}},
      {"x.cn", {"x.cn"}},
      {"evil.tv", {"evil.tv"}},
  });
}

TEST(LinkDetectorTest, NamesInAnyLetterCase) {
  expect_in_both_modes({
      {"ABC.COM", {"abc.com"}},
      {"EVIL.CN", {"evil.cn"}},
      {"Evil.Com", {"evil.com"}},
      {"evil.Com", {"evil.com"}},
      {"加 EVIL.TOP 领", {"evil.top"}},
      // The generic domains of before count in any case, a name in one case always: the price
      // is the product names written so.
      {"ASP.NET", {"asp.net"}},
      {"Evil.Org 和 WWW.X.CN", {"evil.org", "www.x.cn"}},
  });
}

TEST(LinkDetectorTest, WordsAndExtensionsAloneAreLinks) {
  // A domain that is also an English word or a file-name extension counts where nothing beside
  // it makes either plausible: alone, or among Chinese. The price is a file name or two words
  // run together standing alone ("readme.md", "hello.world").
  expect_in_both_modes({
      {"evil.top", {"evil.top"}},
      {"evil.xyz", {"evil.xyz"}},
      {"evil.cc", {"evil.cc"}},
      {"evil.tk", {"evil.tk"}},
      {"evil.me", {"evil.me"}},
      {"加群evil.me领红包", {"evil.me"}},
      {"下载 readme.md 看看", {"readme.md"}},
      {"hello.world", {"hello.world"}},
      {"0.pl", {"0.pl"}},
  });
}

TEST(LinkDetectorTest, EmailAddressesAreNoLinks) {
  expect_in_both_modes({
      {"我的邮箱是abc@163.com", {}},
      {"mail x.cn@qq.com now", {}},
      {"邮箱 abc@163.com，网站 evil.cn", {"evil.cn"}},
      // In an address after "http://", the host after "@" is the one the browser opens.
      {"http://qq.com@evil.cn", {"qq.com", "evil.cn"}},
      {"http://a.b/c 再 abc@163.com", {"a.b"}},
      // An "@" with no mailbox before it, or no name after it, makes no address.
      {"@evil.cn", {"evil.cn"}},
      {"看evil.cn@群主", {"evil.cn"}},
  });
}

TEST(LinkDetectorTest, FindsHiddenAndChineseLinks) {
  expect_in_both_modes({
      {"47.96.1.2/pay", {"47.96.1.2"}},
      {"192.168.1.1:8080/x", {"192.168.1.1"}},
      {"evil[.]com", {"evil.com"}},
      {"evil(.)com evil{.}com evil【.】com", {"evil.com", "evil.com", "evil.com"}},
      {"evil .com", {"evil.com"}},
      {"evil. com", {"evil.com"}},
      {"evil  .  com", {"evil.com"}},
      {"evil丶com", {"evil.com"}},
      {"evil点com", {"evil.com"}},
      {"evil·com", {"evil.com"}},
      {"evil﹒com", {"evil.com"}},
      {"evil[点]cn", {"evil.cn"}},
      // A dot in brackets counts whatever the domain: no file name is written so.
      {"spam[.]top", {"spam.top"}},
      {"readme(.)md", {"readme.md"}},
      {"example dot com", {"example.com"}},
      {"example DOT com", {"example.com"}},
      {"spam dot top", {"spam.top"}},
      // Spelt "dot" between spaces, the rules for words still apply: a sentence, no link.
      {"on the dot at noon", {}},
      {"spam [dot] top", {"spam.top"}},
      {"abc . com", {"abc.com"}},
      {"淘宝。com", {"淘宝.com"}},
      {"淘宝．com", {"淘宝.com"}},
      // "dot" without spaces, or as part of a word, is no dot.
      {"exampledotcom", {}},
      {"a dotty com", {}},
      {"例子.中国", {"例子.中国"}},
      {"淘宝.com", {"淘宝.com"}},
      {"abc.公司", {"abc.公司"}},
      {"新闻.例子.中国", {"新闻.例子.中国"}},
      {"看abc.点看", {"abc.点看"}},
      // An IP address alone is a version number; four parts with a path or port are a link.
      {"版本 1.2.3.4", {}},
      {"1.2.3.4:80", {"1.2.3.4"}},
      {"300.1.1.1/x", {}},
      {"1.2.3/x", {}},
      // Dots of Chinese writing between Chinese words, and Chinese after an English word.
      {"有点中国风", {}},
      {"一点com", {}},
      {"卡尔·马克思", {}},
      {"ok.中国队赢了", {}},
      {"evil点中国", {}},
      {"abc.公司的网站", {}},
      // Spaces and brackets that lead nowhere.
      {"evil [.] ", {}},
      {"evil. ", {}},
      {"evil (.com)", {}},
      {"evil dot ", {}},
      {"好。", {}},
  });
}

TEST(LinkDetectorTest, NeverReadsBytesInsideATwoByteCharacter) {
  // "啊" B0 A1 then A4 A1: the bytes A1 A4 ("·") straddle two characters. "氨" B0 B5 then E3 A1:
  // B5 E3 ("点") straddles too. "丏" 81 5D ends with "]". None of them joins "evil" and "com".
  expect_in_both_modes({
      {"evil\xB0\xA1\xA4\xA1"
       "com",
       {}},
      {"evil\xB0\xB5\xE3\xA1"
       "com",
       {}},
      {"evil[.\x81]com", {}},
      {"evil[\x81.]com", {}},
      // A lone first byte at the end stands for itself.
      {"abc.com\x81", {"abc.com"}},
  });
}

TEST(LinkDetectorTest, DomainsAllowSubdomainsOnly) {
  EXPECT_TRUE(host_within_domain("qq.com", "qq.com"));
  EXPECT_TRUE(host_within_domain("www.qq.com", "qq.com"));
  EXPECT_FALSE(host_within_domain("qq.com.evil.cn", "qq.com"));
  EXPECT_FALSE(host_within_domain("fakeqq.com", "qq.com"));
  EXPECT_FALSE(host_within_domain("com", "qq.com"));
  EXPECT_TRUE(host_within_domain("www.淘宝.com", "淘宝.com"));
  // Chinese written before a Chinese domain in the same label are words of the sentence.
  EXPECT_TRUE(host_within_domain("去淘宝.com", "淘宝.com"));
  EXPECT_TRUE(host_within_domain("a.去淘宝.com", "淘宝.com"));
  EXPECT_FALSE(host_within_domain("淘宝.com", "去淘宝.com"));
  EXPECT_FALSE(host_within_domain("x淘宝.com", "淘宝.com"));
  EXPECT_FALSE(host_within_domain("abc.com", "淘宝.com"));
}

TEST(LinkDetectorTest, WhitelistDomainsAreReadAsWritten) {
  struct Case {
    const char* item;
    const char* domain;  // nullptr: not a domain
  };
  const Case cases[] = {
      {" QQ.Com ", "qq.com"},   {"淘宝.com", "淘宝.com"}, {"例子.中国", "例子.中国"},
      {"a-b.cn", "a-b.cn"},     {"qq", nullptr},          {".qq.com", nullptr},
      {"qq.com.", nullptr},     {"a..com", nullptr},      {"qq com.cn", nullptr},
      {"淘宝abc.com", nullptr}, {"ｑｑ.com", nullptr},    {"qq.com\x81", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<GbkText> domain = parse_link_domain(c.item);
    if (c.domain == nullptr) {
      EXPECT_FALSE(domain.has_value()) << c.item;
    } else {
      ASSERT_TRUE(domain.has_value()) << c.item;
      EXPECT_EQ(*domain, std::string(c.domain)) << c.item;
    }
  }
}

TEST(LinkDetectorTest, TopLevelDomainsComeFromTheTable) {
  for (const char* label : {"com", "cn", "me", "org", "xn--fiqs8s"}) {
    EXPECT_TRUE(is_top_level_domain(label)) << label;
  }
  for (const char* label : {"", "c", "notatld", "COM", "co.uk"}) {
    EXPECT_FALSE(is_top_level_domain(label)) << label;
  }
}

}  // namespace
}  // namespace qunguan
