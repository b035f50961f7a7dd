// The answers of tests/nickname_server.py that have a fixed lookup result, shared by the native
// and the Wine tests of the nickname lookup. The server picks its answer by the number asked.
#ifndef QUNGUAN_TESTS_NICKNAME_CASES_H_
#define QUNGUAN_TESTS_NICKNAME_CASES_H_

namespace nickname_cases {

// A name just long enough to be taken, as the server sends it.
inline constexpr char kName26[] = "abcdefghijklmnopqrstuvwxyz";

struct Case {
  const char* number;
  const char* expected;  // what the lookup returns
};

inline constexpr Case kCases[] = {
    // 25 bytes between the markers are not a name; 26 are.
    {"name25", "name25"},
    {"name26", kName26},
    {"gbk", "这是一个足够长的中文昵称呀"},
    // The answer ends at its first NUL byte.
    {"nul-before", "nul-before"},
    {"nul-after", kName26},
    // The status does not matter: an error page is searched like any answer.
    {"status404", kName26},
    {"status500", kName26},
    // No comma-quote: the bytes from position 1 up to the first quote-comma.
    {"no-left", "abcdefghijklmnopqrstuvwxyz0123"},
    // 3 MiB bodies, read up to 1 MiB: markers at the start, ending on the last byte read, or
    // on the first byte not read; with and without a Content-Length.
    {"big", kName26},
    {"big-unsized", kName26},
    {"edge-in", kName26},
    {"edge-in-unsized", kName26},
    {"edge-out", "edge-out"},
    // Redirects are followed.
    {"redirect", kName26},
    // A connection closed without an answer.
    {"close", "close"},
    // A name of 5 bytes.
    {"10001", "10001"},
};

// The request line the server sees for a number (up to any '#').
inline constexpr char kRequestPrefix[] = "GET /fcg-bin/cgi_get_score.fcg?mask=7&uins=";
inline constexpr char kRequestSuffix[] = " HTTP/1.0";
inline constexpr char kUserAgentLine[] =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

}  // namespace nickname_cases

#endif  // QUNGUAN_TESTS_NICKNAME_CASES_H_
