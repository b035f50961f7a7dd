#include "moderation/keyword_monitor.h"

#include <string>

#include "moderation/list_text.h"
#include "moderation/match_settings.h"
#include "moderation/replies.h"
#include "base/diagnostics.h"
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

// The keyword check of one message: the warning or removal reply for an offence, the empty text
// for none.
GbkText check_message(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                      std::string_view content, std::string_view group, std::string_view member) {
  if (is_whitelisted(store.store_read(group, kWhitelistKey), member)) return GbkText();

  const GbkText keywords = store.store_read(group, kKeywordKey);
  if (keywords.empty()) return GbkText();
  const GbkText keyword = matchers.first_keyword(keywords, content, value_may_be_cut(keywords),
                                                 read_match_settings(store, group));
  if (keyword.empty()) return GbkText();

  // The count is raised in floating point and written without a fraction; anything that is not
  // a number counts as 0.
  const GbkText count = num_to_txt(
      static_cast<double>(txt_to_int(store.store_read(group, warning_key(member)))) + 1.0);
  write_count(store, group, member, count);

  if (txt_to_int(count) > kRemovalThreshold) {
    host.kick_group(make_text(group), make_text(member));
    write_count(store, group, member, "");
    return make_text(kReplyRemoved);
  }
  return txt_join({kWarningStart, keyword, kWarningMiddle, count, kWarningEnd});
}

}  // namespace

GbkText keyword_monitor(ModerationStore& store, HostApi& host, KeywordMatchers& matchers,
                        std::string_view content, std::string_view group_text,
                        std::string_view member_text) {
  const std::optional<std::string_view> group = store_number(group_text);
  const std::optional<std::string_view> member = store_number(member_text);
  if (!group || !member) return GbkText();

  // Only an administrator's command skips the check: anyone else could put "清空警告#" into
  // any message to pass a keyword.
  const bool clear_command = txt_find(content, kClearCommand) != -1;
  if (clear_command && store.store_is_admin(*member)) return clear_warnings(store, content, *group);
  GbkText reply = check_message(store, host, matchers, content, *group, *member);
  if (reply.empty() && clear_command) return make_text(kReplyClearRefused);
  return reply;
}

}  // namespace qunguan
