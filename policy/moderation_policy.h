// The moderation policy of one group message: which offence it is, if any, and what counting
// it does to the member. Keywords are offences for every group; links, repeats and floods only
// where the group's settings (policy_settings.h) say so. A group without any of these settings
// is moderated exactly as it always was.
#ifndef QUNGUAN_POLICY_MODERATION_POLICY_H_
#define QUNGUAN_POLICY_MODERATION_POLICY_H_

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "cqapi/host_api.h"
#include "filter/keyword_matcher.h"
#include "policy/message_windows.h"
#include "policy/monitor_locks.h"
#include "policy/offence.h"
#include "record/moderation_record.h"
#include "store/group_settings.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

// The module's clock at the call, in milliseconds since 1970-01-01 00:00 UTC: the time of an
// offence, as 警告时间 keeps it.
std::int64_t policy_clock_ms();

// A monotonic clock in milliseconds (from an unspecified start), for the flood and repeat
// windows: setting the wall clock back or ahead does not move it.
std::int64_t policy_steady_ms();

// What one message is checked against besides the store: the windows of recent messages (null:
// no flood or repeat limit is checked) and the moment of the message.
struct MessageMoment {
  MessageWindows* windows;
  std::int64_t now_ms;  // policy_clock_ms(): offence times and their expiry
  // policy_steady_ms() for the windows; now_ms when absent (a single clock, as tests give it).
  std::optional<std::int64_t> steady_ms = std::nullopt;

  std::int64_t window_ms() const { return steady_ms.value_or(now_ms); }
};

// The message's offence, checking in this order: a keyword of 立即踢出 (the group's or [群管]'s,
// an offence marked `instant`), a keyword of the group's list or of [群管]'s (shared_lists.h), a
// link the
// group forbids (禁止链接=1, a host not within 链接白名单), the repeat limit, the flood limit.
// The first that hits is the offence; nothing for a clean message. A keyword hit that
// 同音处理=记录 sets apart (noted_only) is returned only when none of the others hits. Every
// message is recorded in the member's windows, and a repeat or flood offence starts them again.
// `settings` are those of `group`, read from the store for this message. REQUIRES: the member is
// not on the group's whitelist.
std::optional<Offence> find_offence(const GroupSettings& settings, KeywordMatchers& matchers,
                                    MessageMoment moment, std::string_view content,
                                    std::string_view group, std::string_view member);

// The first keyword of the group's list in `content` as an offence, with its match and way;
// nothing when none matches. With 同音处理=记录 (homophones_noted_only) a hit that needs a
// homophone or a spelled syllable counts only where the loose mode finds a keyword too (the
// offence is then the loose mode's); otherwise it comes back `noted_only`.
std::optional<Offence> keyword_offence(const GroupSettings& settings, KeywordMatchers& matchers,
                                       std::string_view content);

// The first host of a link in `content` that the group's 链接白名单 does not allow, `loose`
// reading full-width letters as ASCII; nothing when every link is allowed or there is none.
std::optional<GbkText> forbidden_link_host(const GroupSettings& settings, std::string_view content,
                                           bool loose);

// Counts `offence` for `member` and returns the reply: a warning that names the count and the
// threshold (警告上限, default 3, in Chinese numerals), or at the threshold-th counted offence
// (at once for an `instant` offence) the removal through `host`, the count emptied and
// "[name]因为违反群规被踢了". The count starts from the member's unsaved count in the locks'
// UnsavedCounts where there is one, else from the store. A count that cannot be written does not
// change the reply: it is kept there (so it still counts towards the threshold) and reported on the
// diagnostic channel. The count is written in `store` under the locks `held` holds; a removal lets
// go of every lock for the call of `host` (marked in the locks' removals under way), takes them
// again and empties the count in a store made after that. The warning, the removal (written before
// the host is called, under the locks) or the count that could not be saved goes to `record`,
// naming offence_rule, offence_how with the offence's matched text, and `content`. An offence
// that is noted_only is only recorded (只记录, no count), and the reply is empty. REQUIRES: `held`
// holds the locks and `store` is the locks' fresh_store() made under them.
GbkText punish_offence(std::unique_lock<MonitorLocks>& held, ModerationStore& store, HostApi& host,
                       ModerationRecord& record, const Offence& offence, std::int64_t now_ms,
                       std::string_view content, std::string_view group, std::string_view member);

// The key of the member's offence times (offence_count.h).
GbkText offence_times_key(std::string_view member);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_MODERATION_POLICY_H_
