// Reading the administrators' "#"-separated commands ("撤销警告#30001#", "设置#警告上限#5#") out
// of a message: the command word may stand anywhere in the content, and each field runs to the
// next "#". "#" is below 0x40, so it is never the second byte of a two-byte character.
#ifndef QUNGUAN_MODERATION_COMMAND_TEXT_H_
#define QUNGUAN_MODERATION_COMMAND_TEXT_H_

#include <optional>
#include <string_view>

namespace qunguan {

// True when `content` holds `word` at a character start.
bool holds_command(std::string_view content, std::string_view word);

// What follows the first `word` (at a character start) in `content`; nothing without it.
//   text_after("请设置#a#b#", "设置#") == "a#b#".
std::optional<std::string_view> text_after(std::string_view content, std::string_view word);

// The text before the next "#" of `rest`, without the ASCII white space at its ends; `rest` then
// starts after that "#". Nothing when `rest` holds no "#".
//   rest = "警告上限#5#": next_field(rest) == "警告上限", rest == "5#".
std::optional<std::string_view> next_field(std::string_view& rest);

// A page or member number written in digits: at most nine of them; nothing for anything else.
std::optional<int> small_number(std::string_view text);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_COMMAND_TEXT_H_
