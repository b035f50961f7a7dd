// Fetching a URL over HTTP: the platform seam behind the nickname lookup. Windows uses WinINet,
// elsewhere libcurl; both send the same request and keep to the same bounds.
#ifndef QUNGUAN_UTILITY_HTTP_FETCH_H_
#define QUNGUAN_UTILITY_HTTP_FETCH_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/text_allocator.h"

namespace qunguan {

// The bytes of a response body, as they came: unlike a GbkText it may hold NUL bytes. It uses
// the texts' allocator, so running out of memory ends the module the same way.
using HttpBody = std::basic_string<char, std::char_traits<char>, TextAllocator<char>>;

// The bounds of one fetch. Setting up the connection may take kConnectTimeoutMs, the whole
// fetch kTransferTimeoutMs; reading stops after kMaxBodyBytes of body.
inline constexpr unsigned long kConnectTimeoutMs = 5000;
inline constexpr unsigned long kTransferTimeoutMs = 10000;
inline constexpr std::size_t kMaxBodyBytes = 1048576;

// The user agent every request announces.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The client that fetches go through: on Windows one WinINet session, elsewhere libcurl's
// global state. It opens at the first fetch and closes at close() or when the object ends; the
// module state owns one for each load, so that it is closed exactly once, at unload.
// Thread-safe: fetches on several threads share it and never wait for each other.
class HttpClient {
 public:
  HttpClient();
  // Closes the client. REQUIRES: no fetch of this client is running.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The body of a GET of `url` (http or https), whatever the status. The request is
  // "GET <path and query> HTTP/1.0" with "Accept: */*" and kUserAgent, made directly (no
  // proxy), following redirects. The URL's characters are sent as they stand, but for spaces,
  // sent as %20; nothing from its first '#' on is sent.
  //
  // Empty, without a request, when the URL is empty, holds a control character (it could end
  // the request line early) or cannot be split into its parts: a scheme other than http or
  // https, or a host of 256 bytes or more, a user or password of 128 or more, a path and query
  // of 2048 or more. Empty as well when the connection or the request fails. When the transfer
  // fails or times out part-way, the bytes that arrived before are the result. At most
  // kMaxBodyBytes.
  HttpBody fetch(std::string_view url);

  // Closes the client if it is open; a fetch after it opens it again. REQUIRES: no fetch of
  // this client is running.
  void close();

 private:
  class Session;  // the platform's client, one file each
  std::unique_ptr<Session> session_;
};

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_HTTP_FETCH_H_
