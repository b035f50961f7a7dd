#include "moderation/keyword_monitor.h"

#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "moderation/list_text.h"
#include "moderation/replies.h"
#include "text/ascii_trim.h"
#include "text/primitives.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

constexpr std::string_view kClearCommand = "清空警告#";
constexpr std::string_view kClearCommandEnd = "#";
constexpr std::string_view kReplyCleared = "尊敬的管理员[name],该成员警告已清空";
constexpr std::string_view kReplyClearRefused = "你又不是管理，清空你妹啊";
constexpr std::string_view kReplyClearFormat = "请输入正确格式：清空警告#QQ号#";
constexpr std::string_view kReplyRemoved = "[name]因为违反群规被踢了";
constexpr std::string_view kWarningStart = "[name]你发送了非法内容：";
constexpr std::string_view kWarningMiddle = "已经被警告了";
constexpr std::string_view kWarningEnd = "次，警告三次后将被踢出本群";
constexpr int kRemovalThreshold = 2;  // removed when the new count is greater than this

GbkText warning_key(std::string_view member) { return txt_join({member, kWarningKeySuffix}); }

// Empties the target's count. REQUIRES: the sender is an administrator.
GbkText clear_warnings(ModerationStore& store, std::string_view content, std::string_view group) {
  const GbkText between = text_between(content, kClearCommand, kClearCommandEnd);
  const std::string_view target = trim_ascii_space(between);
  if (!is_decimal_number(target)) return make_text(kReplyClearFormat);
  if (!store.store_write(group, warning_key(target), "")) return make_text(kReplySaveFailed);
  return make_text(kReplyCleared);
}

// Writes a warning count. A failure cannot be told in the reply (the offender is warned all the
// same), but left unnoticed it would warn the offender "1次" forever: it goes to the diagnostic
// channel instead.
void write_count(ModerationStore& store, std::string_view group, std::string_view member,
                 std::string_view count) {
  if (store.store_write(group, warning_key(member), count)) return;
  const std::string error = last_system_error();
  report_problem(Problem::kStoreUnsaved,
                 "warning count of " + std::string(member) + " in group " + std::string(group) +
                     " not saved: " + std::string(store.describe()) + ": " + error);
}

// A list that may have been cut by the store's limit only counts an item that a separator
// follows: the last one may be the front of a longer stored item.
bool is_whitelisted(std::string_view whitelist, std::string_view member) {
  for (const GbkText& entry : list_items(whitelist, value_may_be_cut(whitelist))) {
    const std::string_view number = trim_spaces_and_tabs(entry);
    if (!number.empty() && number == member) return true;
  }
  return false;
}

// What a message calls for, decided from the store's values alone.
struct Decision {
  enum class Action {
    kNothing,      // no offence, no command: the empty reply, nothing written
    kClear,        // an administrator's clear-warnings command
    kRefuseClear,  // a clear-warnings command from anyone else, without an offence
    kOffence,      // `keyword` found: the count rises
  };
  Action action = Action::kNothing;
  GbkText keyword;
};

// The keyword check of one message: the first listed keyword it holds, or the empty text for
// none (also for a whitelisted sender).
GbkText offending_keyword(const ModerationStore& store, KeywordMatchers& matchers,
                          std::string_view content, std::string_view group,
                          std::string_view member) {
  if (is_whitelisted(store.store_read(group, kWhitelistKey), member)) return GbkText();
  const GbkText keywords = store.store_read(group, kKeywordKey);
  return matchers.first_keyword(keywords, content, value_may_be_cut(keywords));
}

Decision decide(const ModerationStore& store, KeywordMatchers& matchers, std::string_view content,
                std::string_view group, std::string_view member) {
  // Only an administrator's command skips the check: anyone else could put "清空警告#" into
  // any message to pass a keyword.
  const bool clear_command = txt_find(content, kClearCommand) != -1;
  if (clear_command && store.store_is_admin(member)) return {Decision::Action::kClear, {}};
  GbkText keyword = offending_keyword(store, matchers, content, group, member);
  if (!keyword.empty()) return {Decision::Action::kOffence, std::move(keyword)};
  if (clear_command) return {Decision::Action::kRefuseClear, {}};
  return {};
}

// Counts an offence and answers it. The count is written under the locks; a removal lets go of
// them for the host's call and takes them again to start the count afresh, in that order.
// REQUIRES: `held` holds the locks and `store` is a fresh_store() made under them.
GbkText count_offence(std::unique_lock<MonitorLocks>& held, ModerationStore& store, HostApi& host,
                      std::string_view keyword, std::string_view group, std::string_view member) {
  // The count is raised in floating point and written without a fraction; anything that is not
  // a number counts as 0.
  const GbkText count = num_to_txt(
      static_cast<double>(txt_to_int(store.store_read(group, warning_key(member)))) + 1.0);
  write_count(store, group, member, count);
  if (txt_to_int(count) <= kRemovalThreshold) {
    return txt_join({kWarningStart, keyword, kWarningMiddle, count, kWarningEnd});
  }

  MonitorLocks& locks = *held.mutex();
  {
    const RemovalsUnderway::Mark removing(locks.removals(), group, member);
    held.unlock();
    host.kick_group(make_text(group), make_text(member));
    held.lock();
    write_count(locks.fresh_store(), group, member, "");
  }
  return make_text(kReplyRemoved);
}

}  // namespace

GbkText keyword_monitor(MonitorLocks& locks, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group_text,
                        std::string_view member_text) {
  const std::optional<std::string_view> group = store_number(group_text);
  const std::optional<std::string_view> member = store_number(member_text);
  if (!group || !member) return GbkText();

  // Most messages neither offend nor command: they are decided without any lock.
  if (decide(locks.fresh_store(), matchers, content, *group, *member).action ==
      Decision::Action::kNothing) {
    return GbkText();
  }

  // Under the locks, from a store made after they were taken, the decision is made again: the
  // lists, the administrators or the count may have changed since.
  std::unique_lock<MonitorLocks> held(locks);
  for (;;) {
    ModerationStore& store = locks.fresh_store();
    const Decision decision = decide(store, matchers, content, *group, *member);
    switch (decision.action) {
      case Decision::Action::kNothing:
        return GbkText();
      case Decision::Action::kClear:
        return clear_warnings(store, content, *group);
      case Decision::Action::kRefuseClear:
        return make_text(kReplyClearRefused);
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
    return count_offence(held, store, host, decision.keyword, *group, *member);
  }
}

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group, std::string_view member) {
  NoLocks locks(store);
  return keyword_monitor(locks, host, matchers, content, group, member);
}

}  // namespace qunguan
