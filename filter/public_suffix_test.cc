#include "filter/public_suffix.h"

#include <gtest/gtest.h>

namespace qunguan {
namespace {

TEST(PublicSuffixTest, RulesWildcardsAndExceptionsOfTheList) {
  struct Case {
    const char* domain;
    bool suffix;
  };
  const Case cases[] = {
      // Plain rules of both parts of the list, and top-level domains.
      {"com", true},
      {"cn", true},
      {"com.cn", true},
      {"gov.cn", true},
      {"co.uk", true},
      {"github.io", true},
      // Sites registered under them.
      {"qq.com", false},
      {"taobao.com.cn", false},
      {"example.github.io", false},
      {"www.qq.com", false},
      // "*.ck": every label under "ck"; "!www.ck" takes one back.
      {"any.ck", true},
      {"www.ck", false},
      {"a.any.ck", false},
      // Rules in Chinese, in GBK as a list of allowed links holds them, and in ASCII form.
      {"公司.cn", true},
      {"网络.cn", true},
      {"xn--55qx5d.cn", true},
      {"淘宝.com", false},
      // Not domains at all.
      {"", false},
      {"COM.CN", false},  // the caller lowers ASCII letters first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_public_suffix(c.domain), c.suffix) << c.domain;
  }
}

}  // namespace
}  // namespace qunguan
