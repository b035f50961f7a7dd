/*
 * Readies a URL for the request line: each space becomes %20, and a control character means
 * nothing is returned.
 */
#include "utility/http_url.h"

namespace qunguan {

std::optional<HttpBody> sendable_url(std::string_view url) {
  if (url.empty()) return std::nullopt;
  HttpBody sendable;
  sendable.reserve(url.size());
  for (const char c : url) {
    // The cast keeps bytes from 0x80 up, as in GBK, from reading as negative and being refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (c == ' ') {
      sendable.append("%20");
    } else {
      sendable.push_back(c);
    }
  }
  return sendable;
}

}  // namespace qunguan
