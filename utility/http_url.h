// The URL as both fetch_url implementations hand it to their HTTP library.
#ifndef QUNGUAN_UTILITY_HTTP_URL_H_
#define QUNGUAN_UTILITY_HTTP_URL_H_

#include <optional>
#include <string_view>

#include "utility/http_fetch.h"

namespace qunguan {

// `url` with each space as %20 (a space would end the request target) and every other character
// as it stands. Nothing when it is empty or holds a control character: a CR or LF would end the
// request line and start a header of the URL's choosing.
//   sendable_url("http://h/?a=1 2") == "http://h/?a=1%202"
std::optional<HttpBody> sendable_url(std::string_view url);

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_HTTP_URL_H_
