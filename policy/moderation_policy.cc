#include "policy/moderation_policy.h"

#include <chrono>
#include <string>

#include "base/diagnostics.h"
#include "filter/link_detector.h"
#include "filter/match_settings.h"
#include "policy/offence_count.h"
#include "policy/policy_settings.h"
#include "policy/repeat_text.h"
#include "policy/shared_lists.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kReplyRemoved = "[name]因为违反群规被踢了";
constexpr std::string_view kKeywordWarning = "[name]你发送了非法内容：";
constexpr std::string_view kLinkWarning = "[name]你发送了本群禁止的链接，";
constexpr std::string_view kRepeatWarning = "[name]请勿重复发送相同内容，";
constexpr std::string_view kFloodWarning = "[name]你发送消息太快了，";
constexpr std::string_view kWarningMiddle = "已经被警告了";
constexpr std::string_view kWarningCountEnd = "次，警告";
constexpr std::string_view kWarningEnd = "次后将被踢出本群";

GbkText warning_key(std::string_view member) { return txt_join({member, kWarningKeySuffix}); }

}  // namespace

std::optional<GbkText> forbidden_link_host(const GroupSettings& settings, std::string_view content,
                                           bool loose) {
  const std::vector<GbkText> hosts =
      find_link_hosts(content, loose ? &fold_full_width_for_links : nullptr);
  if (hosts.empty()) return std::nullopt;
  const std::vector<GbkText> allowed = read_link_whitelist(settings);
  for (const GbkText& host : hosts) {
    bool within = false;
    for (const GbkText& domain : allowed) within = within || host_within_domain(host, domain);
    if (!within) return host;
  }
  return std::nullopt;
}

namespace {

// Writes the count (and, with an expiry, the times beside it in the same save). A count that
// cannot be saved still counts: it is kept in `unsaved` (the member's next offence starts from
// it, and it is written once a save succeeds again), and reported on the diagnostic channel,
// since the reply to the offender does not tell of it.
bool write_count(ModerationStore& store, UnsavedCounts& unsaved, std::string_view group,
                 std::string_view member, UnsavedCounts::Count count) {
  if (write_member_count(store, group, member, count)) {
    unsaved.forget(group, member);
    return true;
  }
  const std::string error = last_system_error();
  unsaved.keep(group, member, std::move(count));
  report_problem(Problem::kStoreUnsaved,
                 "warning count of " + std::string(member) + " in group " + std::string(group) +
                     " not saved: " + std::string(store.describe()) + ": " + error);
  return false;
}

std::string_view warning_start(OffenceKind kind) {
  switch (kind) {
    case OffenceKind::kKeyword:
    case OffenceKind::kByHand:
      return kKeywordWarning;
    case OffenceKind::kLink:
      return kLinkWarning;
    case OffenceKind::kRepeat:
      return kRepeatWarning;
    case OffenceKind::kFlood:
      return kFloodWarning;
  }
  return kKeywordWarning;
}

}  // namespace

std::int64_t policy_clock_ms() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t policy_steady_ms() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

GbkText offence_times_key(std::string_view member) {
  return txt_join({member, kOffenceTimesKeySuffix});
}

std::optional<Offence> find_offence(const GroupSettings& settings, KeywordMatchers& matchers,
                                    MessageMoment moment, std::string_view content,
                                    std::string_view group, std::string_view member) {
  const MessageLimits limits = read_message_limits(settings);
  WindowVerdict windows;
  if (moment.windows != nullptr && (limits.flood || limits.repeat)) {
    // Repeats are compared in their folded form: a blank, a case or an added "！" changes
    // nothing a reader sees.
    const std::string form =
        limits.repeat ? repeat_form(content, matches_loosely(settings.value(kMatchModeKey)))
                      : std::string();
    windows = moment.windows->record(group, member, moment.window_ms(), form, limits.flood,
                                     limits.repeat);
  }

  std::optional<Offence> offence = keyword_offence(settings, matchers, content);
  std::optional<Offence> noted;
  if (offence && offence->noted_only) {
    noted = std::move(offence);
    offence.reset();
  }
  if (!offence && limits.forbid_links) {
    if (std::optional<GbkText> host = forbidden_link_host(settings, content, limits.loose)) {
      offence = Offence{OffenceKind::kLink, GbkText(), std::move(*host)};
    }
  }
  if (!offence && windows.repeat) {
    offence = Offence{OffenceKind::kRepeat, GbkText()};
  } else if (!offence && windows.flood) {
    offence = Offence{OffenceKind::kFlood, GbkText()};
  }
  if (offence && (offence->kind == OffenceKind::kRepeat || offence->kind == OffenceKind::kFlood)) {
    // One burst is one offence: the windows start again, and the rest of the burst is not
    // counted again (a flood for S seconds, the same text for ten minutes).
    moment.windows->restart_after_offence(group, member, moment.window_ms(), limits.flood,
                                          offence->kind == OffenceKind::kRepeat);
  }
  // A hit set apart by 同音处理=记录 is recorded where nothing else in the message counts.
  return offence ? offence : noted;
}

namespace {

// The first keyword of `keywords` in `content` as an offence, as keyword_offence says.
std::optional<Offence> keyword_offence_in(const KeywordList& keywords,
                                          const GroupSettings& settings, KeywordMatchers& matchers,
                                          std::string_view content, bool instant) {
  if (keywords.list.empty()) return std::nullopt;
  const bool cut = keywords.drop_unterminated_last;
  const MatchSettings match = read_match_settings(settings);
  std::optional<KeywordHit> hit = matchers.first_hit(keywords.list, content, cut, match);
  if (!hit) return std::nullopt;
  const auto offence_of = [&](const KeywordHit& h, bool noted_only) {
    Offence offence{OffenceKind::kKeyword, h.keyword,
                    make_text(content.substr(h.begin, h.end - h.begin)), h.way, noted_only};
    offence.instant = instant;
    return offence;
  };
  if (!needs_homophone(hit->way) || !homophones_noted_only(settings)) {
    return offence_of(*hit, false);
  }
  // Only what the loose mode finds counts; the homophone hit is recorded when nothing does.
  MatchSettings loose = match;
  loose.mode = MatchMode::kLoose;
  if (const std::optional<KeywordHit> counted =
          matchers.first_hit(keywords.list, content, cut, loose)) {
    return offence_of(*counted, false);
  }
  return offence_of(*hit, true);
}

}  // namespace

std::optional<Offence> keyword_offence(const GroupSettings& settings, KeywordMatchers& matchers,
                                       std::string_view content) {
  // A keyword that removes at once outweighs any other in the same message.
  std::optional<Offence> instant =
      keyword_offence_in(instant_keywords(settings), settings, matchers, content, true);
  if (instant && !instant->noted_only) return instant;
  std::optional<Offence> listed =
      keyword_offence_in(monitored_keywords(settings), settings, matchers, content, false);
  if (listed && !listed->noted_only) return listed;
  return instant ? instant : listed;
}

GbkText punish_offence(std::unique_lock<MonitorLocks>& held, ModerationStore& store, HostApi& host,
                       ModerationRecord& record, const Offence& offence, std::int64_t now_ms,
                       std::string_view content, std::string_view group, std::string_view member) {
  const GbkText rule_text = offence_rule(offence);
  const std::string_view how = offence_how(offence);
  if (offence.noted_only) {
    record.record({kActionNotedOnly, group, member, rule_text, "", content, how, offence.matched});
    return GbkText();
  }
  MonitorLocks& locks = *held.mutex();
  const CountingRules rules = read_counting_rules(GroupSettings(store, group));
  // A count that could not be saved before is the member's count, whatever the file says.
  const std::optional<UnsavedCounts::Count> unsaved = locks.unsaved().find(group, member);
  const GbkText stored_count =
      unsaved ? unsaved->count : store.store_read(group, warning_key(member));
  const GbkText stored_times = !rules.expiry_days ? GbkText()
                               : unsaved          ? unsaved->times.value_or(GbkText())
                                         : store.store_read(group, offence_times_key(member));
  const RaisedCount raised =
      raise_count(stored_count, stored_times, now_ms / 1000, rules.expiry_days);
  const bool saved =
      write_count(store, locks.unsaved(), group, member, {raised.count, raised.times});
  // The file can be written again: counts that earlier saves could not write follow.
  if (saved && !locks.unsaved().empty()) locks.unsaved().write_to(store);

  if (raised.number >= rules.threshold || offence.instant) {
    // The removal is recorded while the store lock is held, before the host is called.
    record.record(
        {kActionRemoval, group, member, rule_text, raised.count, content, how, offence.matched});
    // No lock is held while the host removes: it may call any export meanwhile.
    const RemovalsUnderway::Mark removing(locks.removals(), group, member);
    held.unlock();
    host.kick_group(make_text(group), make_text(member));
    held.lock();
    write_count(locks.fresh_store(), locks.unsaved(), group, member,
                {GbkText(), raised.times ? std::optional<GbkText>(GbkText()) : std::nullopt});
    return make_text(kReplyRemoved);
  }
  record.record({saved ? kActionWarning : kActionSaveFailed, group, member, rule_text, raised.count,
                 content, how, offence.matched});
  const std::string_view rule =
      offence.kind == OffenceKind::kKeyword || offence.kind == OffenceKind::kByHand
          ? std::string_view(offence.keyword)
          : std::string_view();
  return txt_join({warning_start(offence.kind), rule, kWarningMiddle, raised.count,
                   kWarningCountEnd, threshold_numeral(rules.threshold), kWarningEnd});
}

}  // namespace qunguan
