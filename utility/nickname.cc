#include "utility/nickname.h"

#include <cstdlib>

#include "text/primitives.h"
#include "utility/http_fetch.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

constexpr std::string_view kDefaultEndpoint = "r.qzone.qq.com";
// A text between the markers is taken as the name only when it is longer than this.
constexpr int kLongestRejectedName = 25;

}  // namespace

GbkText nickname_endpoint_from_environment() {
  const char* endpoint = std::getenv("QUNGUAN_NICKNAME_HOST");
  return make_text(endpoint != nullptr && *endpoint != '\0' ? endpoint : kDefaultEndpoint);
}

GbkText nickname_url(std::string_view endpoint, std::string_view number) {
  return txt_join({"http://", endpoint, "/fcg-bin/cgi_get_score.fcg?mask=7&uins=", number});
}

GbkText lookup_nickname(HttpClient& client, std::string_view endpoint, std::string_view number) {
  GbkText fallback = make_text(number);  // the result of every failure
  const HttpBody body = client.fetch(nickname_url(endpoint, number));
  GbkText name = text_between(bytes_to_txt(body), ",\"", "\",");
  return txt_len(name) > kLongestRejectedName ? name : fallback;
}

}  // namespace qunguan
