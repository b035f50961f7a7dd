// The nickname lookup and the fetch under it, against tests/nickname_server.py: ctest runs this
// binary through that script, which puts the server's 127.0.0.1 address in
// QUNGUAN_NICKNAME_HOST. Without it every test fails rather than ask the real service.
#include "utility/nickname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/nickname_cases.h"
#include "utility/http_fetch.h"

namespace qunguan {
namespace {

using nickname_cases::kName26;

// GbkText and HttpBody are one type.
std::string bytes(const GbkText& text) { return std::string(text.data(), text.size()); }

std::string request_line(std::string_view number) {
  return std::string(nickname_cases::kRequestPrefix) + std::string(number) +
         nickname_cases::kRequestSuffix;
}

std::vector<std::string> lines_of(const std::string& head) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= head.size();) {
    const std::size_t end = std::min(head.find("\r\n", start), head.size());
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Each test has a client of its own, as each load of the module has, and asks the endpoint the
// module would be handed.
class NicknameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(endpoint_.rfind("127.0.0.1:", 0), 0u)
        << "run through tests/nickname_server.py, not against " << endpoint_;
  }
  GbkText lookup_nickname(std::string_view number) {
    return qunguan::lookup_nickname(client_, endpoint_, number);
  }
  GbkText url_for(std::string_view number) const { return nickname_url(endpoint_, number); }
  // The head of the last request the server received (requests for "last" not counted).
  std::string last_request() { return bytes(lookup_nickname("last")); }
  std::string last_request_line() { return lines_of(last_request()).front(); }

  const GbkText endpoint_ = nickname_endpoint_from_environment();
  HttpClient client_;
};

TEST_F(NicknameTest, AnswersOfTheTestServer) {
  for (const nickname_cases::Case& c : nickname_cases::kCases) {
    EXPECT_EQ(lookup_nickname(c.number), c.expected) << c.number;
  }
}

TEST_F(NicknameTest, RequestAsTheServerReceivesIt) {
  const std::vector<std::string> lines = lines_of(bytes(lookup_nickname("echo")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], request_line("echo"));
  int accept_lines = 0;
  for (const std::string& line : lines) {
    if (line.rfind("Accept:", 0) == 0) {
      ++accept_lines;
      EXPECT_EQ(line, "Accept: */*");
    }
  }
  EXPECT_GE(accept_lines, 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), nickname_cases::kUserAgentLine), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Host: " + bytes(endpoint_)), lines.end());
}

TEST_F(NicknameTest, NumberIsSentAsItStandsUpToItsFirstHash) {
  struct Case {
    const char* number;
    const char* sent;
  };
  const Case cases[] = {
      {"", ""},           {"12#34", "12"},
      {"#", ""},          {"a<b>{c}|d^e`f\\g", "a<b>{c}|d^e`f\\g"},
      {"%41%2", "%41%2"}, {"1 2", "1%202"},
      {"号码", "号码"},
  };
  for (const Case& c : cases) {
    // The server's answer for these holds no name: the number comes back, whole.
    EXPECT_EQ(lookup_nickname(c.number), c.number);
    EXPECT_EQ(last_request_line(), request_line(c.sent)) << c.number;
  }
}

TEST_F(NicknameTest, NoRequestForAnAddressThatCannotBeSent) {
  // "/fcg-bin/cgi_get_score.fcg?mask=7&uins=" is 39 bytes: 2008 more make the longest object
  // that is sent, 2047 bytes.
  const std::string longest(2008, '7');
  EXPECT_EQ(bytes(lookup_nickname(longest)), longest);
  EXPECT_EQ(last_request_line(), request_line(longest));

  const std::string refused[] = {longest + "7", "1\r\nX-Extra: 1", "1\n", std::string("1\x7F")};
  for (const std::string& number : refused) {
    EXPECT_EQ(bytes(lookup_nickname(number)), number);
    EXPECT_EQ(last_request_line(), request_line(longest)) << number;
  }
}

TEST_F(NicknameTest, SilentOrSlowServersCostAtMostTheTimeOuts) {
  struct Case {
    const char* number;
    const char* expected;
    const char* what;
  };
  const Case cases[] = {
      {"hang", "hang", "reads the request and never answers"},
      {"to-blackhole", "to-blackhole", "redirects to a port whose connections never set up"},
      {"slow-head", "slow-head", "sends its head a byte a second, for 19 s"},
      // The bytes that arrived before the time-out are searched.
      {"drip", kName26, "sends a name, then a byte a second without end"},
  };
  // Concurrently, as a host with several threads would call.
  std::vector<GbkText> results(std::size(cases));
  std::vector<double> seconds(std::size(cases));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    threads.emplace_back([&, i] {
      const auto started = std::chrono::steady_clock::now();
      results[i] = lookup_nickname(cases[i].number);
      seconds[i] =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::printf("%s (a server that %s): %.2f s\n", cases[i].number, cases[i].what, seconds[i]);
    EXPECT_EQ(results[i], cases[i].expected) << cases[i].number;
    EXPECT_LT(seconds[i], 30.0) << cases[i].number;  // a bound for safety, not a measurement
  }
}

TEST_F(NicknameTest, ConcurrentLookupsShareTheClient) {
  // The client is new: the threads race to open it.
  std::vector<GbkText> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = lookup_nickname(i % 2 ? "name26" : "gbk"); });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], i % 2 ? kName26 : "这是一个足够长的中文昵称呀") << i;
  }
  // Closed (as at unload), the client opens again at the next fetch.
  client_.close();
  EXPECT_EQ(lookup_nickname("name26"), kName26);
}

TEST_F(NicknameTest, FetchGivesTheBodyByteForByte) {
  const std::string with_nul =
      std::string("cb(") + '\0' + R"(cb({"data":[0,"abcdefghijklmnopqrstuvwxyz",0]}))";
  EXPECT_EQ(bytes(client_.fetch(url_for("nul-before"))), with_nul);
}

TEST_F(NicknameTest, FetchStopsAtTheBound) {
  for (const char* number : {"big", "big-unsized"}) {
    const HttpBody body = client_.fetch(url_for(number));
    // The answer is the wrapped name, then filler.
    const std::string start = R"(cb({"data":[0,"abcdefghijklmnopqrstuvwxyz",0]}))";
    EXPECT_EQ(body.size(), kMaxBodyBytes) << number;
    EXPECT_EQ(bytes(body.substr(0, start.size())), start) << number;
    EXPECT_EQ(body.find_first_not_of('.', start.size()), HttpBody::npos) << number;
  }
}

TEST_F(NicknameTest, FetchMakesNoRequestForAnAddressThatCannotBeSplit) {
  lookup_nickname("marker");
  const std::string server = bytes(endpoint_);
  const std::string refused[] = {
      "",
      "http://",
      "ftp://" + server + "/x",
      server + "/x",
      "http://" + std::string(256, 'h') + "/x",
      "http://" + std::string(128, 'u') + "@" + server + "/x",
      "http://u:" + std::string(128, 'p') + "@" + server + "/x",
  };
  for (const std::string& url : refused) {
    EXPECT_EQ(bytes(client_.fetch(url)), "") << url;
    EXPECT_EQ(last_request_line(), request_line("marker")) << url;
  }
}

}  // namespace
}  // namespace qunguan
