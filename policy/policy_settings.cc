/*
 * Parses and checks the per-group policy values read from the settings store. parse_whole
 * underlies every numeric parser, and each *_problem function wraps a parser, giving its fix text
 * only when that parser returns nothing. The read_* functions fetch each key through
 * GroupSettings::parsed and fill in built-in defaults where the result is absent. A link whitelist
 * is all or nothing: one item that is not a domain, or that is a public suffix, refuses the whole
 * list.
 */
#include "policy/policy_settings.h"

#include "filter/link_detector.h"
#include "filter/match_settings.h"
#include "filter/public_suffix.h"
#include "store/group_settings.h"
#include "text/ascii_trim.h"
#include "text/list_text.h"

namespace qunguan {
namespace {

// A whole number of ASCII digits within [low, high]; nothing else (no sign, no blanks inside).
std::optional<int> parse_whole(std::string_view value, int low, int high) {
  // The nine-digit cap keeps the number below 10^9, so it never overflows int; "9999999999" is
  // refused here before any arithmetic is done.
  if (value.empty() || value.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : value) {
    // A sign, a blank or a full-width digit such as "３" fails here, because none of their bytes
    // lie within '0'..'9'.
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // The range is checked only after the whole value is read; e.g. "11" parses to 11 and then fails
  // for a threshold, whose high is 10.
  if (number < low || number > high) return std::nullopt;
  return number;
}

// The empty string means the value is valid; the fix text is returned only when `valid` is false.
std::string problem_unless(bool valid, std::string_view fix) {
  return valid ? std::string() : std::string(fix);
}

}  // namespace

std::optional<int> parse_threshold(std::string_view value) { return parse_whole(value, 1, 10); }
std::optional<int> parse_expiry_days(std::string_view value) {
  return parse_whole(value, 1, 36500);
}
std::optional<int> parse_repeat_limit(std::string_view value) {
  // The high bound is the largest nine-digit number, so any value that passes the length check and
  // is at least 2 is accepted.
  return parse_whole(value, 2, 999999999);
}

std::optional<FloodLimit> parse_flood_limit(std::string_view value) {
  // Only the first '/' splits the value. "5/10/2" leaves "10/2" as the seconds, which fails the
  // digit check, and a full-width "／" is never found.
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // For example, "5/10" gives 5 messages (within 2..100) and 10 seconds (within 1..3600), so
  // FloodLimit{5, 10}; "5/" leaves the seconds empty and is refused.
  const std::optional<int> messages = parse_whole(value.substr(0, slash), 2, 100);
  const std::optional<int> seconds = parse_whole(value.substr(slash + 1), 1, 3600);
  if (!messages || !seconds) return std::nullopt;
  return FloodLimit{*messages, *seconds};
}

std::optional<bool> parse_forbid_links(std::string_view value) {
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;
}

std::optional<bool> parse_homophones_noted_only(std::string_view value) {
  if (value == kHomophonesNoted) return true;
  if (value == kHomophonesWarned) return false;
  return std::nullopt;
}

std::optional<std::vector<GbkText>> parse_link_whitelist(std::string_view value) {
  std::vector<GbkText> domains;
  for (const GbkText& item : list_items(value)) {
    // Blank items are skipped, so a trailing "，" does no harm. A list of blanks only still ends
    // with no domains and is refused below.
    if (trim_ascii_space(item).empty()) continue;
    std::optional<GbkText> domain = parse_link_domain(item);
    // One bad item refuses the whole list instead of being dropped, so the key falls back as if it
    // were absent.
    if (!domain || is_public_suffix(*domain)) return std::nullopt;
    domains.push_back(std::move(*domain));
  }
  if (domains.empty()) return std::nullopt;
  return domains;
}

std::string threshold_problem(std::string_view value) {
  return problem_unless(parse_threshold(value).has_value(),
                        "应为 1 到 10 的整数：第几次违规时踢出，例如 警告上限=3");
}
std::string expiry_days_problem(std::string_view value) {
  return problem_unless(parse_expiry_days(value).has_value(),
                        "应为 1 到 36500 的整数天数，例如 警告有效天数=7");
}
std::string flood_limit_problem(std::string_view value) {
  return problem_unless(parse_flood_limit(value).has_value(),
                        "应写成 条数/秒数（条数 2 到 100，秒数 1 到 3600），例如 刷屏限制=5/10");
}
std::string repeat_limit_problem(std::string_view value) {
  return problem_unless(parse_repeat_limit(value).has_value(),
                        "应为不小于 2 的整数，例如 复读限制=3");
}
std::string forbid_links_problem(std::string_view value) {
  return problem_unless(parse_forbid_links(value).has_value(), "应为 1（禁止）或 0（允许）");
}

std::string homophone_handling_problem(std::string_view value) {
  return problem_unless(parse_homophones_noted_only(value).has_value(),
                        "应为 警告（照常警告）或 记录（只记录，不警告不计数）；其他值按 警告 处理");
}

std::optional<GbkText> public_suffix_item(std::string_view value) {
  for (const GbkText& item : list_items(value)) {
    const std::optional<GbkText> domain = parse_link_domain(item);
    // Returns the item as the operator wrote it, trimmed, not the parsed domain, so the refusal
    // shows "COM.cn" rather than "com.cn".
    if (domain && is_public_suffix(*domain)) return make_text(trim_ascii_space(item));
  }
  return std::nullopt;
}

std::string public_suffix_refusal(std::string_view item) {
  return std::string(item) +
         "是公共后缀，谁都可以在它下面注册网站，写进链接白名单会放行其下所有网站；"
         "请写具体网站的域名，例如qq.com";
}

std::optional<GbkText> link_whitelist_item_for(std::string_view list, std::string_view item) {
  const std::optional<GbkText> domain = parse_link_domain(item);
  if (!domain) return std::nullopt;
  for (const GbkText& listed : list_items(list)) {
    // Parsed domains are compared, so letter case and blanks do not matter. A listed item that
    // does not parse yields nullopt and never equals `domain`, which has a value here.
    if (parse_link_domain(listed) == domain) return make_text(trim_ascii_space(listed));
  }
  return std::nullopt;
}

std::string link_whitelist_problem(std::string_view value) {
  // The public suffix is checked first, so the operator gets the refusal that names the item
  // instead of the generic format text.
  if (const std::optional<GbkText> item = public_suffix_item(value)) {
    return public_suffix_refusal(*item);
  }
  return problem_unless(parse_link_whitelist(value).has_value(),
                        "应为域名列表，每个域名后跟“，”，例如 链接白名单=qq.com，example.org，");
}

MessageLimits read_message_limits(const GroupSettings& settings) {
  MessageLimits limits;
  limits.flood = settings.parsed(kFloodLimitKey, parse_flood_limit);
  limits.repeat = settings.parsed(kRepeatLimitKey, parse_repeat_limit);
  // An absent or invalid value leaves links allowed.
  limits.forbid_links = settings.parsed(kForbidLinksKey, parse_forbid_links).value_or(false);
  // The match mode is read only when links are forbidden; otherwise loose stays false.
  if (limits.forbid_links) limits.loose = matches_loosely(settings.value(kMatchModeKey));
  return limits;
}

bool homophones_noted_only(const GroupSettings& settings) {
  return settings.parsed(kHomophoneHandlingKey, parse_homophones_noted_only).value_or(false);
}

CountingRules read_counting_rules(const GroupSettings& settings) {
  CountingRules rules;
  rules.threshold = settings.parsed(kThresholdKey, parse_threshold).value_or(kDefaultThreshold);
  // This stays nullopt when no valid value exists anywhere, unlike threshold, which always gets a
  // number.
  rules.expiry_days = settings.parsed(kExpiryDaysKey, parse_expiry_days);
  return rules;
}

std::vector<GbkText> read_link_whitelist(const GroupSettings& settings) {
  return settings.parsed(kLinkWhitelistKey, parse_link_whitelist).value_or(std::vector<GbkText>());
}

std::string_view threshold_numeral(int threshold) {
  static constexpr std::string_view kNumerals[] = {"一", "两", "三", "四", "五",
                                                   "六", "七", "八", "九", "十"};
  // Indexes by threshold - 1, so 3 gives index 2 and "三". The range relies on parse_threshold
  // (1..10) and kDefaultThreshold.
  return kNumerals[threshold - 1];
}

}  // namespace qunguan
