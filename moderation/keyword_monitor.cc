#include "moderation/keyword_monitor.h"

#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "moderation/chat_admin.h"
#include "moderation/command_reader.h"
#include "moderation/list_admin.h"
#include "moderation/manual_warning.h"
#include "moderation/replies.h"
#include "moderation/reply_style.h"
#include "moderation/trial_command.h"
#include "policy/moderation_policy.h"
#include "policy/offence_count.h"
#include "policy/policy_settings.h"
#include "policy/shared_lists.h"
#include "record/warning_query.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

constexpr std::string_view kClearCommand = "清空警告#";
constexpr std::string_view kClearCommandEnd = "#";
constexpr std::string_view kReplyCleared = "尊敬的管理员[name],该成员警告已清空";
constexpr Refusal kReplyClearRefused = {"你又不是管理，清空你妹啊", "只有管理员可以清空警告"};
constexpr std::string_view kReplyClearFormat = "请输入正确格式：清空警告#QQ号#";

GbkText warning_key(std::string_view member) { return txt_join({member, kWarningKeySuffix}); }

// Empties the target's count, and in the same save the times of its offences where there are
// any. REQUIRES: the sender is an administrator.
GbkText clear_warnings(ModerationStore& store, UnsavedCounts& unsaved, ModerationRecord& record,
                       std::string_view content, std::string_view group, std::string_view admin) {
  const GbkText between = text_between(content, kClearCommand, kClearCommandEnd);
  const GbkText number = with_ascii_digits(trim_ascii_space(between));
  const std::string_view target = number;
  if (!is_qq_number(target)) return make_text(kReplyClearFormat);
  const GbkText times_key = offence_times_key(target);
  // A member without a count has nothing to clear: the file is left as it is, so that such
  // commands add no lines to it. The command is recorded all the same.
  const bool no_times = store.store_read(group, times_key).empty();
  const bool nothing_to_clear = no_times && store.store_read(group, warning_key(target)).empty() &&
                                !unsaved.find(group, target);
  const bool saved =
      nothing_to_clear ||
      (no_times ? store.store_write(group, warning_key(target), "")
                : store.store_write_pair(group, warning_key(target), "", times_key, ""));
  // The record names the administrator who cleared the count in front of the command.
  const GbkText by = txt_join({"管理员", admin, "：", content});
  record.record({saved ? kActionClear : kActionSaveFailed, group, target, "", "", by});
  if (!saved) return save_failed_reply(store, group, {warning_key(target), times_key});
  unsaved.forget(group, target);
  return make_text(kReplyCleared);
}

// A warning query about `target`: an administrator's about any member, a member's about
// themselves. The count is the one the member's next offence would start from: offences older
// than 警告有效天数 are not counted. The record is read after every lock is let go (the caller
// holds none): month files may be large, and no other thread or host waits for them.
// A count that could not be saved yet is the member's count.
GbkText answer_query_about(const ModerationStore& store, const UnsavedCounts& unsaved,
                           ModerationRecord& record, std::string_view target,
                           std::string_view group, std::int64_t now_ms) {
  const CountingRules rules = read_counting_rules(GroupSettings(store, group));
  const std::optional<UnsavedCounts::Count> kept = unsaved.find(group, target);
  const GbkText stored_count = kept ? kept->count : store.store_read(group, warning_key(target));
  const GbkText stored_times = !rules.expiry_days ? GbkText()
                               : kept             ? kept->times.value_or(GbkText())
                                      : store.store_read(group, offence_times_key(target));
  const int count = live_count(stored_count, stored_times, now_ms / 1000, rules.expiry_days);
  return warning_query_reply(record, group, target, count);
}

// An administrator's warning query, the member named in the command.
GbkText answer_query(const ModerationStore& store, const UnsavedCounts& unsaved,
                     ModerationRecord& record, std::string_view content, std::string_view group,
                     std::int64_t now_ms) {
  const std::optional<GbkText> target = warning_query_target(content);
  if (!target) return warning_query_format_reply();
  return answer_query_about(store, unsaved, record, *target, group, now_ms);
}

// True when a query names no member ("查询警告#", "查询警告##"): from a member who is no
// administrator, a question about their own count.
bool is_own_query(std::string_view text) {
  const std::string_view query = trim_ascii_space(text);
  return query == "查询警告#" || query == "查询警告##";
}

// An administrator's warning by hand: one offence for the member named, counted exactly as a
// keyword's, with the member's number where the warning and the removal text name the sender
// (the host would fill "[name]" with the administrator's name). REQUIRES: `held` holds the
// locks and `store` was made under them.
GbkText warn_by_hand(std::unique_lock<MonitorLocks>& held, ModerationStore& store, HostApi& host,
                     ModerationRecord& record, const ManualWarning& warning, std::int64_t now_ms,
                     std::string_view content, std::string_view group, std::string_view admin) {
  // The record names the administrator who gave the warning in front of the command.
  const GbkText by = txt_join({"管理员", admin, "：", content});
  const GbkText reply =
      punish_offence(held, store, host, record, Offence{OffenceKind::kByHand, warning.reason},
                     now_ms, by, group, warning.member);
  return txt_replace(reply, "[name]", warning.member, 1, -1, true);
}

// What a message calls for, decided from the store's values (and the windows of recent
// messages, which only the first decision of a message records into).
struct Decision {
  enum class Action {
    kNothing,      // no offence, no command: the empty reply, nothing written
    kClear,        // an administrator's clear-warnings command
    kQuery,        // an administrator's warning query
    kChatAdmin,    // an administrator's look at a list or the settings, a setting, a take-back
    kList,         // an administrator's change of the keyword list or the whitelist
    kWarn,         // an administrator's warning by hand
    kOwnQuery,     // a member's query about their own count, without an offence
    kRefuseClear,  // a clear-warnings command from anyone else, without an offence
    kRefuseList,   // a list change from anyone else, without an offence
    kTrial,        // an administrator's trial of a text: answered, nothing written
    kRefuseTrial,  // a trial from anyone else, without an offence
    kOffence,      // `offence` found: the count rises
    kUnavailable,  // a command of an administrator seen before, and the store cannot be read
  };
  Action action = Action::kNothing;
  std::optional<Offence> offence;
};

// Whether `member` is an administrator, for a command. Administrators are remembered in `known`
// while the store can be read; when it cannot, one remembered is told so (kUnavailable) rather
// than taken for anyone else.
enum class Admin { kYes, kNo, kStoreUnavailable };
Admin check_admin(const ModerationStore& store, KnownAdmins& known, std::string_view group,
                  std::string_view member) {
  if (store.store_is_admin(group, member)) {
    known.saw_admin(group, member);
    return Admin::kYes;
  }
  if (!known.holds(group, member)) return Admin::kNo;
  if (store.store_access() != ModerationStore::Access::kReadable) return Admin::kStoreUnavailable;
  known.forget(group, member);
  return Admin::kNo;
}

Decision decide(const ModerationStore& store, KnownAdmins& known, KeywordMatchers& matchers,
                MessageMoment moment, const CommandReading& command, std::string_view content,
                std::string_view group, std::string_view member) {
  // Only an administrator's command skips the check: anyone else could put "清空警告#" into
  // any message to pass a keyword. An administrator's command is never counted, nor kept in
  // the windows of recent messages.
  const Admin checked =
      command.kind != CommandKind::kNone ? check_admin(store, known, group, member) : Admin::kNo;
  if (checked == Admin::kStoreUnavailable) return {Decision::Action::kUnavailable, {}};
  if (checked == Admin::kYes) {
    switch (command.kind) {
      case CommandKind::kClear:
        return {Decision::Action::kClear, {}};
      case CommandKind::kQuery:
        return {Decision::Action::kQuery, {}};
      case CommandKind::kChatAdmin:
        return {Decision::Action::kChatAdmin, {}};
      case CommandKind::kList:
        return {Decision::Action::kList, {}};
      case CommandKind::kTrial:
        return {Decision::Action::kTrial, {}};
      case CommandKind::kWarn:
        return {Decision::Action::kWarn, {}};
      case CommandKind::kNone:
        break;
    }
  }
  const GroupSettings settings(store, group);
  if (!is_whitelisted(settings, member)) {
    std::optional<Offence> offence =
        find_offence(settings, matchers, moment, content, group, member);
    if (offence) return {Decision::Action::kOffence, std::move(offence)};
  }
  // A member's question about their own count is answered, once the message is clean.
  if (command.kind == CommandKind::kQuery && is_own_query(command.text)) {
    return {Decision::Action::kOwnQuery, {}};
  }
  // A shape that is a command only from an administrator is refused nothing.
  if (command.admin_only) return {};
  if (command.kind == CommandKind::kClear) return {Decision::Action::kRefuseClear, {}};
  if (command.kind == CommandKind::kList) return {Decision::Action::kRefuseList, {}};
  if (command.kind == CommandKind::kTrial) return {Decision::Action::kRefuseTrial, {}};
  return {};
}

bool is_command_action(Decision::Action action) {
  return action == Decision::Action::kClear || action == Decision::Action::kQuery ||
         action == Decision::Action::kChatAdmin || action == Decision::Action::kList ||
         action == Decision::Action::kTrial || action == Decision::Action::kWarn;
}

const AdministeredList& changed_list(const CommandReading& command) {
  return command.list == CommandList::kKeywords ? kKeywordList : kWhitelist;
}

// The decision again, under the locks. The message is already in the windows of recent
// messages: a repeat or flood that the first decision found stands unless the store now shows
// a keyword or link offence (which comes first) or the sender on the whitelist.
Decision decide_again(const ModerationStore& store, KnownAdmins& known, KeywordMatchers& matchers,
                      const Decision& first, std::int64_t now_ms, const CommandReading& command,
                      std::string_view content, std::string_view group, std::string_view member) {
  Decision again = decide(store, known, matchers, MessageMoment{nullptr, now_ms}, command, content,
                          group, member);
  const bool windowed = first.offence && (first.offence->kind == OffenceKind::kRepeat ||
                                          first.offence->kind == OffenceKind::kFlood);
  if (windowed && again.action != Decision::Action::kOffence && !is_command_action(again.action) &&
      again.action != Decision::Action::kUnavailable &&
      !is_whitelisted(GroupSettings(store, group), member)) {
    return first;
  }
  return again;
}

}  // namespace

GbkText keyword_monitor(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, MessageMoment moment, std::string_view content,
                        std::string_view group_text, std::string_view member_text) {
  const std::optional<std::string_view> group = store_number(group_text);
  const std::optional<std::string_view> member = store_number(member_text);
  if (!group || !member) return GbkText();

  // Most messages neither offend nor command: they are decided without any lock.
  // The message read as a command once; the checks of an offence read `content` as it is.
  const CommandReading command = read_command(content);
  ModerationStore& unlocked_store = locks.fresh_store();
  const Decision first = decide(unlocked_store, locks.known_admins(), matchers, moment, command,
                                content, *group, *member);
  if (first.action == Decision::Action::kNothing) return GbkText();
  if (first.action == Decision::Action::kUnavailable) return make_text(kReplyStoreUnavailable);
  // A query or a trial changes nothing: it needs no lock (群管.ini is only ever replaced whole).
  if (first.action == Decision::Action::kQuery) {
    return answer_query(unlocked_store, locks.unsaved(), record, command.text, *group,
                        moment.now_ms);
  }
  if (first.action == Decision::Action::kTrial) {
    return answer_trial(unlocked_store, matchers, command.text, *group);
  }
  if (first.action == Decision::Action::kOwnQuery) {
    return answer_query_about(unlocked_store, locks.unsaved(), record, *member, *group,
                              moment.now_ms);
  }

  // Under the locks, from a store made after they were taken, the decision is made again: the
  // lists, the administrators or the count may have changed since.
  std::unique_lock<MonitorLocks> held(locks);
  for (;;) {
    ModerationStore& store = locks.fresh_store();
    const Decision decision = decide_again(store, locks.known_admins(), matchers, first,
                                           moment.now_ms, command, content, *group, *member);
    // Counts that an earlier save could not write are written before an administrator's change
    // of the store (an offence writes them once its own count is saved).
    if ((decision.action == Decision::Action::kClear ||
         decision.action == Decision::Action::kChatAdmin ||
         decision.action == Decision::Action::kList) &&
        !locks.unsaved().empty()) {
      locks.unsaved().write_to(store);
    }
    switch (decision.action) {
      case Decision::Action::kNothing:
        return GbkText();
      case Decision::Action::kClear:
        return clear_warnings(store, locks.unsaved(), record, command.text, *group, *member);
      case Decision::Action::kQuery:
        held.unlock();
        return answer_query(store, locks.unsaved(), record, command.text, *group, moment.now_ms);
      case Decision::Action::kTrial:
        held.unlock();
        return answer_trial(store, matchers, command.text, *group);
      case Decision::Action::kChatAdmin:
        return answer_chat_admin(store, record, moment.now_ms / 1000, command.text, *group,
                                 *member);
      case Decision::Action::kList:
        return administer_list(store, record, changed_list(command), command.text, *group, *member);
      case Decision::Action::kOwnQuery:
        held.unlock();
        return answer_query_about(store, locks.unsaved(), record, *member, *group, moment.now_ms);
      case Decision::Action::kWarn: {
        const std::optional<ManualWarning> warning = read_manual_warning(command.text);
        if (!warning) return make_text(kReplyManualWarningFormat);
        // Another thread is removing that member right now: this warning counts after it.
        if (locks.removals().elsewhere(*group, warning->member)) {
          held.unlock();
          locks.removals().wait_elsewhere(*group, warning->member);
          held.lock();
          continue;
        }
        return warn_by_hand(held, store, host, record, *warning, moment.now_ms, command.text,
                            *group, *member);
      }
      case Decision::Action::kRefuseClear:
        return make_text(refusal_for(store, *group, kReplyClearRefused));
      case Decision::Action::kRefuseList:
        return make_text(refusal_for(store, *group, changed_list(command).not_admin));
      case Decision::Action::kRefuseTrial:
        return make_text(refusal_for(store, *group, kReplyTrialRefused));
      case Decision::Action::kUnavailable:
        return make_text(kReplyStoreUnavailable);
      case Decision::Action::kOffence:
        break;
    }
    // Another thread is removing this sender right now: this offence counts after it.
    if (locks.removals().elsewhere(*group, *member)) {
      held.unlock();
      locks.removals().wait_elsewhere(*group, *member);
      held.lock();
      continue;
    }
    return punish_offence(held, store, host, record, *decision.offence, moment.now_ms, content,
                          *group, *member);
  }
}

GbkText keyword_monitor(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                        MessageMoment moment, std::string_view content, std::string_view group,
                        std::string_view member) {
  NoRecord none;
  return keyword_monitor(locks, host, matchers, none, moment, content, group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        MessageMoment moment, std::string_view content, std::string_view group,
                        std::string_view member) {
  NoLocks locks(store);
  return keyword_monitor(locks, host, matchers, moment, content, group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group, std::string_view member) {
  return keyword_monitor(store, host, matchers, MessageMoment{nullptr, policy_clock_ms()}, content,
                         group, member);
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        ModerationRecord& record, std::string_view content, std::string_view group,
                        std::string_view member) {
  NoLocks locks(store);
  return keyword_monitor(locks, host, matchers, record, MessageMoment{nullptr, policy_clock_ms()},
                         content, group, member);
}

}  // namespace qunguan
