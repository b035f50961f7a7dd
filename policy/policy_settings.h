// The per-group moderation policy that operators write by hand into 群管.ini: how many offences
// remove a member, how long an offence counts, and the limits on flooding, repeating and links.
// Each key is read through GroupSettings (the group's value, else the [群管] default), and a
// value that is not valid acts as if its key were absent: an invalid group value gives way to
// the [群管] one, an invalid [群管] value to the built-in default. The *_problem functions say
// what is wrong with a value for the operator tool's check.
#ifndef QUNGUAN_POLICY_POLICY_SETTINGS_H_
#define QUNGUAN_POLICY_POLICY_SETTINGS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/group_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// The keys (kThresholdKey, kFloodLimitKey, ...) are in store/group_settings.h.

inline constexpr int kDefaultThreshold = 3;

// 刷屏限制=N/S: N or more messages within S seconds.
struct FloodLimit {
  int messages;  // 2-100
  int seconds;   // 1-3600
  bool operator==(const FloodLimit& other) const {
    return messages == other.messages && seconds == other.seconds;
  }
};

// Parsers of one value each (already trimmed by GroupSettings); nothing for an invalid value.
//   parse_threshold("2") == 2; parse_threshold("11") == nullopt.
std::optional<int> parse_threshold(std::string_view value);           // 1-10
std::optional<int> parse_expiry_days(std::string_view value);         // 1-36500
std::optional<FloodLimit> parse_flood_limit(std::string_view value);  // "5/10"
std::optional<int> parse_repeat_limit(std::string_view value);        // 2 or more
std::optional<bool> parse_forbid_links(std::string_view value);       // "1" or "0"
// 同音处理: "记录" (true) records a hit that needs a homophone or a spelled syllable without a
// warning or a count; "警告" (false, the built-in behaviour) warns it like any other hit.
std::optional<bool> parse_homophones_noted_only(std::string_view value);
// The domains of a 链接白名单 list ("qq.com，Example.ORG，淘宝.com，"), ASCII letters in lower
// case. Each item must be a domain as parse_link_domain reads it: labels of letters, digits and
// "-", or of Chinese characters, joined by single dots, and no public suffix ("com.cn" would allow
// every site under it); the last item may lack its "，". An empty list is no list.
std::optional<std::vector<GbkText>> parse_link_whitelist(std::string_view value);

// The first item of a 链接白名单 list (or a single item) that is a public suffix, as written
// without its blanks: public_suffix_item("qq.com，COM.cn，") == "COM.cn".
std::optional<GbkText> public_suffix_item(std::string_view value);
// Why a public suffix is no entry of the list, naming it, in GBK.
std::string public_suffix_refusal(std::string_view item);
// The item of a 链接白名单 list that names the same domain as `item`, in any ASCII letter case,
// as the list writes it: link_whitelist_item_for("QQ.COM，", "qq.com") == "QQ.COM".
std::optional<GbkText> link_whitelist_item_for(std::string_view list, std::string_view item);

// What is wrong with a value and its fix, in GBK, or the empty text for a valid one.
std::string threshold_problem(std::string_view value);
std::string expiry_days_problem(std::string_view value);
std::string flood_limit_problem(std::string_view value);
std::string repeat_limit_problem(std::string_view value);
std::string forbid_links_problem(std::string_view value);
std::string link_whitelist_problem(std::string_view value);
std::string homophone_handling_problem(std::string_view value);

inline constexpr std::string_view kHomophonesWarned = "警告";
inline constexpr std::string_view kHomophonesNoted = "记录";

// The settings that every message of a group needs (links, flood, repeat, loose matching).
struct MessageLimits {
  std::optional<FloodLimit> flood;
  std::optional<int> repeat;
  bool forbid_links = false;
  bool loose = false;
};
MessageLimits read_message_limits(const GroupSettings& settings);

// The settings that only an offence needs.
struct CountingRules {
  int threshold = kDefaultThreshold;
  std::optional<int> expiry_days;
};
CountingRules read_counting_rules(const GroupSettings& settings);

// Whether the group's 同音处理 (or the [群管] one) says 记录.
bool homophones_noted_only(const GroupSettings& settings);

// The group's allowed link domains (empty when absent or invalid).
std::vector<GbkText> read_link_whitelist(const GroupSettings& settings);

// The threshold in Chinese numerals, as the warning says it: 一 两 三 四 五 六 七 八 九 十.
// REQUIRES: 1 <= threshold <= 10.  threshold_numeral(2) == "两".
std::string_view threshold_numeral(int threshold);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_POLICY_SETTINGS_H_
