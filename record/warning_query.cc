/*
 * Answers the administrators' warning query. It detects the command, reads the QQ number between
 * its markers, and builds the reply from the live count passed in and the member's last line in
 * the moderation record.
 */
#include "record/warning_query.h"

#include <string>

#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/primitives.h"
#include "utility/text_utility.h"

namespace qunguan {
namespace {

constexpr std::string_view kQueryCommand = "查询警告#";
constexpr std::string_view kQueryCommandEnd = "#";
constexpr std::string_view kReplyQueryFormat = "请输入正确格式：查询警告#QQ号#";

}  // namespace

bool is_warning_query(std::string_view content) { return holds_command(content, kQueryCommand, 1); }

std::optional<GbkText> warning_query_target(std::string_view content) {
  const GbkText between = text_between(content, kQueryCommand, kQueryCommandEnd);
  // Blanks are trimmed first, then full-width digits become ASCII, so the check below sees the
  // number as plain digits.
  const GbkText number = with_ascii_digits(trim_ascii_space(between));
  const std::string_view target = number;
  if (!is_qq_number(target)) return std::nullopt;
  // A new text is made from the checked view, since target points into number, which is local.
  return make_text(target);
}

GbkText warning_query_format_reply() { return make_text(kReplyQueryFormat); }

GbkText warning_query_reply(ModerationRecord& record, std::string_view group,
                            std::string_view target, int count) {
  const std::string start =
      "成员" + std::string(target) + "在本群有" + std::to_string(count) + "次警告，";
  const std::optional<RecordEntry> last = record.last_of(group, target);
  // The count is still reported when the record holds no line for the member.
  if (!last) return make_text(start + "近两个月没有记录");
  std::string reply = start + "最近一次：" + last->time + " " + last->action;
  if (!last->rule.empty()) reply += "（" + last->rule + "）";
  return make_text(reply);
}

}  // namespace qunguan
