// HttpClient with libcurl. Each fetch has an easy handle of its own, so fetches on several
// threads never wait for each other; the shared client is libcurl's global state, set up by the
// first fetch and cleaned up when the client closes (libcurl counts its set-ups, so several
// clients in one process each hold their own).
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "utility/http_fetch.h"
#include "utility/http_url.h"

namespace qunguan {
namespace {

struct EasyCloser {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlCloser {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct ListCloser {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlFree>;

// One part of a parsed URL, as it stands in the URL; null for a part the URL does not have.
CurlText url_part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK) return nullptr;
  return CurlText(value);
}

std::size_t part_length(CURLU* url, CURLUPart part) {
  const CurlText value = url_part(url, part);
  return value == nullptr ? 0 : std::char_traits<char>::length(value.get());
}

// The URL split by libcurl, within the sizes that the Windows build has room for; null when it
// cannot be split. The URL is given up to its first '#': a fragment is never sent.
std::unique_ptr<CURLU, UrlCloser> split_url(std::string_view url) {
  std::unique_ptr<CURLU, UrlCloser> parts(curl_url());
  if (parts == nullptr) return nullptr;
  const HttpBody whole(url.substr(0, url.find('#')));
  if (curl_url_set(parts.get(), CURLUPART_URL, whole.c_str(), 0) != CURLUE_OK) return nullptr;
  const CurlText scheme = url_part(parts.get(), CURLUPART_SCHEME);
  if (scheme == nullptr) return nullptr;
  const std::string_view scheme_name(scheme.get());
  if (scheme_name != "http" && scheme_name != "https") return nullptr;
  const std::size_t query = part_length(parts.get(), CURLUPART_QUERY);
  const std::size_t object = part_length(parts.get(), CURLUPART_PATH) + (query > 0 ? query + 1 : 0);
  if (part_length(parts.get(), CURLUPART_HOST) >= 256 ||
      part_length(parts.get(), CURLUPART_USER) >= 128 ||
      part_length(parts.get(), CURLUPART_PASSWORD) >= 128 || object >= 2048) {
    return nullptr;
  }
  return parts;
}

// Keeps the body up to kMaxBodyBytes; taking less than it is given ends the transfer there.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* body_pointer) {
  HttpBody& body = *static_cast<HttpBody*>(body_pointer);
  const std::size_t given = size * count;
  const std::size_t taken = std::min(given, kMaxBodyBytes - body.size());
  body.append(data, taken);
  return taken == given ? given : 0;
}

}  // namespace

class HttpClient::Session {
 public:
  // Sets libcurl up unless this client already has; false when it cannot be.
  bool open() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_) open_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return open_;
  }

  void close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (open_) curl_global_cleanup();
    open_ = false;
  }

 private:
  std::mutex lock_;
  bool open_ = false;  // curl_global_init succeeded and curl_global_cleanup has not run since
};

HttpClient::HttpClient() : session_(std::make_unique<Session>()) {}

HttpClient::~HttpClient() { close(); }

void HttpClient::close() { session_->close(); }

HttpBody HttpClient::fetch(std::string_view url) {
  const std::optional<HttpBody> sendable = sendable_url(url);
  if (!sendable) return HttpBody();
  const std::unique_ptr<CURLU, UrlCloser> parts = split_url(*sendable);
  if (parts == nullptr || !session_->open()) return HttpBody();
  const std::unique_ptr<CURL, EasyCloser> easy(curl_easy_init());
  const std::unique_ptr<curl_slist, ListCloser> headers(curl_slist_append(nullptr, "Accept: */*"));
  if (easy == nullptr || headers == nullptr) return HttpBody();

  HttpBody body;
  CURL* const e = easy.get();
  curl_easy_setopt(e, CURLOPT_CURLU, parts.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_PROXY, "");  // a direct connection, whatever the environment says
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(kTransferTimeoutMs));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: the host has threads
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
  // Any status is a body to search, and any failure (time-out, closed connection, the bound
  // reached) leaves the bytes that arrived before it.
  curl_easy_perform(e);
  return body;
}

}  // namespace qunguan
