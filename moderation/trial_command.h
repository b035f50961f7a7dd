// The administrators' trial "测试#文本#": what the group's rules would do with a text, as a
// message from a member who is no administrator and not on the whitelist. It names the keyword
// that would be warned and how it matched (as written, loose, by sound, spelled), or the link
// that would be warned, or says that nothing would be. It counts nothing and writes nothing: no
// warning count, no record line, no window of recent messages. The repeat and flood limits
// depend on earlier messages and are not tried.
#ifndef QUNGUAN_MODERATION_TRIAL_COMMAND_H_
#define QUNGUAN_MODERATION_TRIAL_COMMAND_H_

#include <string_view>

#include "filter/keyword_matcher.h"
#include "moderation/reply_style.h"
#include "store/store.h"
#include "text/gbk_text.h"

namespace qunguan {

inline constexpr std::string_view kTrialCommand = "测试#";

// Replies (the keyword, the matched text and the host are cut to kEchoLimit bytes with "…"):
//   "测试结果：会警告，命中关键字“代练”（原文）"
//   "测试结果：会警告，命中关键字“代练”（谐音：带练）"
//   "测试结果：只记录，不警告不计数，命中关键字“代练”（拼音：dai练），本群同音处理=记录"
//   "测试结果：会警告，含本群禁止的链接（域名：evil.example）"
//   "测试结果：不会警告，没有命中关键字和链接规则"
//   "请输入正确格式：测试#文本#" (no text between the "#")
inline constexpr std::string_view kReplyTrialFormat = "请输入正确格式：测试#文本#";
inline constexpr Refusal kReplyTrialRefused = {"你又不是管理，测试你妹啊",
                                               "只有管理员可以使用测试#"};

// True when `content` (as command_reader.h reads it) is the trial: "测试#" at its start or with
// its text and closing "#" (command_text.h).
bool is_trial_command(std::string_view content);

// The text an administrator's trial asks about: what follows the first "测试#" up to the last
// "#" of the message, without ASCII blanks at its ends; nothing when it is empty or unclosed.
//   trial_text("测试#找 #代练# ") == "找 #代练".
std::optional<GbkText> trial_text(std::string_view content);

// The reply to an administrator's trial in `group`. Reads the store, writes nothing.
GbkText answer_trial(const ModerationStore& store, KeywordMatchers& matchers,
                     std::string_view content, std::string_view group);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_TRIAL_COMMAND_H_
