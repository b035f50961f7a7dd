// The nickname of a QQ number, asked of the QQ space score service over HTTP.
#ifndef QUNGUAN_UTILITY_NICKNAME_H_
#define QUNGUAN_UTILITY_NICKNAME_H_

#include <string_view>

#include "text/gbk_text.h"
#include "utility/http_fetch.h"

namespace qunguan {

// The host the service is asked at, or "host:port": the environment variable
// QUNGUAN_NICKNAME_HOST when it is set and not empty, else r.qzone.qq.com (port 80). Read once
// per load, by module_start, which hands it to every lookup.
GbkText nickname_endpoint_from_environment();

// The address asked for `number` (put in unchanged) at `endpoint`:
// "http://<endpoint>/fcg-bin/cgi_get_score.fcg?mask=7&uins=<number>".
GbkText nickname_url(std::string_view endpoint, std::string_view number);

// The nickname of `number`, asked through `client` at `endpoint` (a host or "host:port"). The
// answer is cut at its first NUL byte; the name is the text between its first comma-quote (,")
// and the next quote-comma (",). A name of more than 25 bytes is the result; otherwise, and on
// every failure (no answer, a time-out, no markers), the number comes back unchanged.
// Blocks for up to the fetch's time-outs (see http_fetch.h). Thread-safe.
GbkText lookup_nickname(HttpClient& client, std::string_view endpoint, std::string_view number);

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_NICKNAME_H_
