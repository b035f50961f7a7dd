// HttpClient with WinINet. The shared client is one InternetOpen session, opened by the first
// fetch and closed when the client closes (at unload); each fetch makes its own connection and
// request handles on it (WinINet handles may be used from several threads).
//
// Each fetch runs on a worker thread of its own, and the calling thread waits for it at most
// kTransferTimeoutMs. WinINet's time-out options do not bound every wait: Wine's WinINet, for
// one, ignores the connect time-out, so a host that never answers a connection attempt holds
// HttpSendRequestA for minutes, and closing the handles from another thread does not end it. A
// worker still blocked when its caller has given up finishes by itself; until then it holds a
// reference to this module, so an unload cannot take the code away from under it.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "base/unique_handle_win32.h"
#include "utility/http_fetch.h"
#include "utility/http_url.h"

namespace qunguan {
namespace {

void set_option(HINTERNET handle, DWORD option, DWORD value) {
  ::InternetSetOptionA(handle, option, &value, sizeof value);
}

// WinINet's own time-outs, which end a worker's blocked call where WinINet honours them. Handles
// made from the session take its values; a request gets them once more in case a WinINet
// version does not pass them on.
void set_time_outs(HINTERNET handle) {
  set_option(handle, INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
  set_option(handle, INTERNET_OPTION_SEND_TIMEOUT, kTransferTimeoutMs);
  set_option(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, kTransferTimeoutMs);
}

struct InternetHandleCloser {
  static bool close(HINTERNET handle) { return ::InternetCloseHandle(handle) != 0; }
};
// A WinINet session, connection or request (InternetCloseHandle).
using InternetHandle = BasicUniqueHandle<InternetHandleCloser>;

// The URL in WinINet's canonical form, with unsafe characters left as they stand; nothing when
// it cannot be canonicalised.
std::optional<HttpBody> canonical_url(const HttpBody& given) {
  // Without encoding, the URL hardly grows: one try is nearly always enough.
  HttpBody canonical(2 * given.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD length = static_cast<DWORD>(canonical.size());
    if (::InternetCanonicalizeUrlA(given.c_str(), canonical.data(), &length,
                                   ICU_BROWSER_MODE | ICU_NO_ENCODE)) {
      canonical.resize(length);  // the characters written, without the NUL
      return canonical;
    }
    // On a buffer that is too small, `length` is the size needed, its NUL included.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= canonical.size()) break;
    canonical.assign(length, '\0');
  }
  return std::nullopt;
}

struct UrlParts {
  bool secure;
  INTERNET_PORT port;
  HttpBody host;
  HttpBody user;
  HttpBody password;
  HttpBody object;  // path and query, up to the first '#'
};

// The URL split into what the connection and the request need; nothing when it cannot be
// split, its scheme is neither http nor https, or its object does not fit in 2048 bytes.
std::optional<UrlParts> split_url(const HttpBody& url) {
  char host[256];
  char user[128];
  char password[128];
  char path[2048];
  char extra[2048];  // the query and the fragment: "?a=b#c"
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof user;
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof password;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!::InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
    return std::nullopt;
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return std::nullopt;
  }
  HttpBody object(path, parts.dwUrlPathLength);
  object.append(extra, parts.dwExtraInfoLength);
  object.resize(std::min(object.size(), object.find('#')));
  if (object.size() >= sizeof path) return std::nullopt;
  return UrlParts{
      parts.nScheme == INTERNET_SCHEME_HTTPS,     parts.nPort,
      HttpBody(host, parts.dwHostNameLength),     HttpBody(user, parts.dwUserNameLength),
      HttpBody(password, parts.dwPasswordLength), std::move(object)};
}

const char* or_null(const HttpBody& text) { return text.empty() ? nullptr : text.c_str(); }

// The largest read: the announced length and one byte more, within 100 KiB; 10 KiB when the
// server announces no length.
DWORD read_size(HINTERNET request) {
  char length_text[32] = {};
  DWORD size = sizeof length_text;
  if (::HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, length_text, &size, nullptr)) {
    const long long length = std::strtoll(length_text, nullptr, 10);
    if (length > 0) return static_cast<DWORD>(std::min(length + 1, 102400LL));
  }
  return 10240;
}

using Clock = std::chrono::steady_clock;

// One fetch, shared by the calling thread and the worker thread that makes the request.
struct Transfer {
  Transfer(UrlParts parts, HINTERNET client, Clock::time_point deadline)
      : parts(std::move(parts)), client(client), deadline(deadline) {}

  const UrlParts parts;
  const HINTERNET client;
  const Clock::time_point deadline;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;  // guarded by lock
  HttpBody body;      // guarded by lock; grows as the body arrives
};

// Reads the body into transfer.body until its end, a failed read, kMaxBodyBytes or the deadline.
// Each read takes only what has arrived, so a server that sends a byte at a time cannot hold a
// read past the deadline; waiting for the next bytes is bounded by the receive time-out.
void read_body(HINTERNET request, Transfer& transfer) {
  const DWORD piece = read_size(request);
  HttpBody buffer(piece, '\0');
  std::size_t total = 0;
  while (total < kMaxBodyBytes && Clock::now() < transfer.deadline) {
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(request, &available, 0, 0) || available == 0) break;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>({available, piece, kMaxBodyBytes - total}));
    DWORD got = 0;
    if (!::InternetReadFile(request, buffer.data(), wanted, &got) || got == 0) break;
    total += got;
    std::lock_guard<std::mutex> hold(transfer.lock);
    transfer.body.append(buffer.data(), got);
  }
}

// The request: connection and request handles of its own, closed on every path.
void run_transfer(Transfer& transfer) {
  const UrlParts& parts = transfer.parts;
  const InternetHandle connection(
      ::InternetConnectA(transfer.client, parts.host.c_str(), parts.port, or_null(parts.user),
                         or_null(parts.password), INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection.valid()) return;
  LPCSTR accept_types[] = {"*/*", nullptr};
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      (parts.secure ? INTERNET_FLAG_SECURE : 0);
  const InternetHandle request(::HttpOpenRequestA(connection.get(), "GET", parts.object.c_str(),
                                                  "HTTP/1.0", nullptr, accept_types, flags, 0));
  if (!request.valid()) return;
  set_time_outs(request.get());
  static const char kHeaders[] = "Accept: */*\r\n\r\n";
  if (!::HttpSendRequestA(request.get(), kHeaders, sizeof kHeaders - 1, nullptr, 0)) return;
  // Any status is a body to search.
  read_body(request.get(), transfer);
}

struct WorkerStart {
  std::shared_ptr<Transfer> transfer;
  HMODULE module;  // a reference to this module, released as the worker ends
};

DWORD WINAPI fetch_worker(void* start_pointer) {
  HMODULE module = nullptr;
  {
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(start_pointer));
    module = start->module;
    Transfer& transfer = *start->transfer;
    run_transfer(transfer);
    std::lock_guard<std::mutex> hold(transfer.lock);
    transfer.done = true;
    transfer.finished.notify_all();
  }
  // All that the worker held is released: now the module may go.
  ::FreeLibraryAndExitThread(module, 0);
}

// Starts the worker for `transfer`; false when no thread could be started.
bool start_worker(std::shared_ptr<Transfer> transfer) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&fetch_worker), &module)) {
    return false;
  }
  auto start = std::make_unique<WorkerStart>(WorkerStart{std::move(transfer), module});
  const UniqueHandle thread(::CreateThread(nullptr, 0, fetch_worker, start.get(), 0, nullptr));
  if (!thread.valid()) {
    ::FreeLibrary(module);
    return false;
  }
  static_cast<void>(start.release());  // the worker owns it now
  return true;
}

}  // namespace

class HttpClient::Session {
 public:
  // The session, opened on first use; null when it cannot be. A direct connection: no proxy is
  // configured.
  HINTERNET open() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!handle_.valid()) {
      handle_.reset(::InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
      if (handle_.valid()) set_time_outs(handle_.get());
    }
    return handle_.get();
  }

  void close() {
    std::lock_guard<std::mutex> hold(lock_);
    handle_.close();
  }

 private:
  std::mutex lock_;
  InternetHandle handle_;  // the open session, if any
};

HttpClient::HttpClient() : session_(std::make_unique<Session>()) {}

HttpClient::~HttpClient() { close(); }

void HttpClient::close() { session_->close(); }

HttpBody HttpClient::fetch(std::string_view url) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTransferTimeoutMs);
  const std::optional<HttpBody> sendable = sendable_url(url);
  if (!sendable) return HttpBody();
  const std::optional<HttpBody> canonical = canonical_url(*sendable);
  if (!canonical) return HttpBody();
  std::optional<UrlParts> parts = split_url(*canonical);
  if (!parts) return HttpBody();
  HINTERNET const client = session_->open();
  if (client == nullptr) return HttpBody();

  const auto transfer = std::make_shared<Transfer>(std::move(*parts), client, deadline);
  if (!start_worker(transfer)) return HttpBody();
  // At the deadline, the bytes that have arrived are the result; the worker ends by itself.
  std::unique_lock<std::mutex> hold(transfer->lock);
  transfer->finished.wait_until(hold, deadline, [&] { return transfer->done; });
  return transfer->body;
}

}  // namespace qunguan
