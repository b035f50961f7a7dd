/*
 * Answers an administrator's trial by running the group's keyword rules, and then its link rule,
 * on the trial text, and reporting the first rule that hits without writing anything. trial_text
 * takes the text out of the message. answer_trial reads GroupSettings once and asks
 * keyword_offence before forbidden_link_host, so a text that breaks both rules is reported only
 * for its keyword. Echoed parts pass through echoed, and each reply that carries them is bounded.
 */
#include "moderation/trial_command.h"

#include <string>

#include "moderation/replies.h"
#include "policy/moderation_policy.h"
#include "policy/policy_settings.h"
#include "store/group_settings.h"
#include "text/ascii_trim.h"
#include "text/command_text.h"
#include "text/shown_text.h"

namespace qunguan {
namespace {

constexpr std::string_view kResult = "测试结果：";
constexpr std::string_view kWarned = "会警告，";
constexpr std::string_view kNoted = "只记录，不警告不计数，";
constexpr std::string_view kKeyword = "命中关键字“";
constexpr std::string_view kKeywordEnd = "”";
constexpr std::string_view kLink = "含本群禁止的链接";
constexpr std::string_view kNotedWhy = "，本群同音处理=记录";
constexpr std::string_view kClean = "不会警告，没有命中关键字和链接规则";

// Every piece of member or rule text put into a reply goes through here, so that no single echo
// can run past kEchoLimit bytes.
std::string echoed(std::string_view text) { return shown_cut(text, kEchoLimit); }

// "（谐音：带练）", "（原文）".
std::string how_part(std::string_view how, std::string_view matched) {
  // With an empty matched text the colon is left out, giving "（原文）" rather than "（原文：）".
  std::string part = "（";
  part += how;
  if (!matched.empty()) {
    part += "：";
    part += echoed(matched);
  }
  return part + "）";
}

}  // namespace

bool is_trial_command(std::string_view content) {
  return content.find('#') != std::string_view::npos && holds_command(content, kTrialCommand, 1);
}

std::optional<GbkText> trial_text(std::string_view content) {
  const std::optional<std::string_view> after = text_after(content, kTrialCommand);
  if (!after) return std::nullopt;
  // The last '#' closes the text, so '#' signs inside it are kept.
  const std::size_t close = after->rfind('#');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view text = trim_ascii_space(after->substr(0, close));
  // Text made only of blanks counts as no text, so "测试# #" gets the format reply.
  if (text.empty()) return std::nullopt;
  return make_text(text);
}

GbkText answer_trial(const ModerationStore& store, KeywordMatchers& matchers,
                     std::string_view content, std::string_view group) {
  const std::optional<GbkText> text = trial_text(content);
  if (!text) return make_text(kReplyTrialFormat);
  const GroupSettings settings(store, group);
  std::string reply(kResult);
  // Keywords come first, so a text that also holds a forbidden link is reported only for the
  // keyword.
  if (const std::optional<Offence> hit = keyword_offence(settings, matchers, *text)) {
    const std::string_view how = offence_how(*hit);
    reply += hit->noted_only ? kNoted : kWarned;
    reply += kKeyword;
    reply += echoed(hit->keyword);
    reply += kKeywordEnd;
    // An empty how marks an as-written hit, which is shown with the as-written word and without
    // the matched text.
    reply += how.empty() ? how_part(match_way_word(MatchWay::kAsWritten), "")
                         : how_part(how, hit->matched);
    if (hit->noted_only) reply += kNotedWhy;
    // The echoed parts can make the reply long, so it is bounded. The clean reply below is fixed
    // text and is not bounded.
    return bounded_reply(make_text(reply));
  }
  const MessageLimits limits = read_message_limits(settings);
  // The link check runs only when the group forbids links, and it uses the group's loose setting.
  if (limits.forbid_links) {
    if (const std::optional<GbkText> host = forbidden_link_host(settings, *text, limits.loose)) {
      reply += kWarned;
      reply += kLink;
      reply += how_part("域名", *host);
      return bounded_reply(make_text(reply));
    }
  }
  reply += kClean;
  return make_text(reply);
}

}  // namespace qunguan
