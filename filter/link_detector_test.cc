#include "filter/link_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qunguan {
namespace {

std::vector<std::string> hosts(const char* content, bool loose) {
  std::vector<std::string> found;
  for (const GbkText& host :
       find_link_hosts(content, loose ? &fold_full_width_for_links : nullptr)) {
    found.emplace_back(host);
  }
  return found;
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
      {"x.cn、t.me", false, {"x.cn", "t.me"}},
      {"qq.com.evil.cn", false, {"qq.com.evil.cn"}},
      {"http://qq.com@evil.cn", false, {"qq.com", "evil.cn"}},
      {"版本1.2，文件a.b", false, {}},
      {"abc.notatld", false, {}},
      {"a..com", false, {}},
      {"只有中文", false, {}},
      {"www。abc。com", false, {}},
      {"www。abc。com", true, {"www.abc.com"}},
      {"ａｂｃ．ＣＯＭ", true, {"abc.com"}},
      {"ａｂｃ．ＣＯＭ", false, {}},
      // A two-byte character whose second byte is an ASCII letter: "乜" is D8 BF, "丂" is 81 40
      // ("@"), "亪" is 81 A5: none is read as part of a host name.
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

TEST(LinkDetectorTest, DomainsAllowSubdomainsOnly) {
  EXPECT_TRUE(host_within_domain("qq.com", "qq.com"));
  EXPECT_TRUE(host_within_domain("www.qq.com", "qq.com"));
  EXPECT_FALSE(host_within_domain("qq.com.evil.cn", "qq.com"));
  EXPECT_FALSE(host_within_domain("fakeqq.com", "qq.com"));
  EXPECT_FALSE(host_within_domain("com", "qq.com"));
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
