// The link detector on any message, in the exact and the loose mode. Besides crashes, sanitizer
// reports and time-outs (its pass must stay linear in the message) it watches the hosts it
// gives: each in the form a list of allowed links holds (so that an operator can allow it by
// writing it), ASCII in lower case, no character cut in two; within the domain it names; and
// the same hosts in both modes for a message without two-byte characters, which only the loose
// mode's fold reads differently.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "filter/link_detector.h"
#include "fuzz/fuzz_check.h"
#include "text/gbk_text.h"

namespace {

void check_host(const qunguan::GbkText& host) {
  FUZZ_REQUIRE(!host.empty());
  FUZZ_REQUIRE(!qunguan::ends_in_lone_lead_byte(host));
  for (std::size_t pos = 0; pos < host.size(); pos += qunguan::is_lead_byte(host[pos]) ? 2 : 1) {
    FUZZ_REQUIRE(!(host[pos] >= 'A' && host[pos] <= 'Z'));
  }
  const std::optional<qunguan::GbkText> domain = qunguan::parse_link_domain(host);
  if (host.find('.') == std::string_view::npos) {
    FUZZ_REQUIRE(!domain.has_value());  // one label: found only after "http://" or "https://"
    return;
  }
  FUZZ_REQUIRE(domain.has_value() && *domain == host);
  FUZZ_REQUIRE(qunguan::host_within_domain(host, *domain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::vector<qunguan::GbkText> exact = qunguan::find_link_hosts(content, nullptr);
  const std::vector<qunguan::GbkText> loose =
      qunguan::find_link_hosts(content, &qunguan::fold_full_width_for_links);
  for (const qunguan::GbkText& host : exact) check_host(host);
  for (const qunguan::GbkText& host : loose) check_host(host);
  if (std::none_of(content.begin(), content.end(), qunguan::is_lead_byte)) {
    FUZZ_REQUIRE(exact == loose);
  }
  return 0;
}
