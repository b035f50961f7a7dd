// How the module words its refusals to members who are no administrators. Without 回复用语 (in
// the group's section or in [群管]) they keep their old, crude wording; 回复用语=文明 says the
// same thing politely, for groups (a study group, say) where the old words would offend.
#ifndef QUNGUAN_MODERATION_REPLY_STYLE_H_
#define QUNGUAN_MODERATION_REPLY_STYLE_H_

#include <string>
#include <string_view>

#include "store/store.h"

namespace qunguan {

// The values 回复用语 takes: polite refusals, or the old ones (for a group that wants them
// although [群管] asks for polite ones).
inline constexpr std::string_view kPoliteReplies = "文明";
inline constexpr std::string_view kPlainReplies = "原样";

// The empty text for a value the module takes, else what is wrong with it.
std::string reply_style_problem(std::string_view value);

// True when `group` asks for polite refusals: its own 回复用语 when it takes that value, else the
// one in [群管]. A group that is not a decimal number reads only [群管].
bool polite_replies(const ModerationStore& store, std::string_view group);

// One refusal in both wordings.
struct Refusal {
  std::string_view plain;
  std::string_view polite;
};

// The refusal's wording for `group`.
std::string_view refusal_for(const ModerationStore& store, std::string_view group,
                             const Refusal& refusal);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_REPLY_STYLE_H_
