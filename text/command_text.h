// Reading the administrators' "#"-separated commands ("撤销警告#30001#", "设置#警告上限#5#") out
// of a message. A command starts the message, or stands anywhere in it with all its fields, each
// running to the next "#". "#" is below 0x40, so it is never the second byte of a two-byte
// character.
#ifndef QUNGUAN_TEXT_COMMAND_TEXT_H_
#define QUNGUAN_TEXT_COMMAND_TEXT_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// True when `content` is the command `word` (which ends in "#") with `fields` fields: the word
// starts the content (after ASCII white space), or stands in it at a character start followed by
// `fields` more "#". A sentence that merely holds the word is an ordinary message: an
// administrator's "怎么设置#这个" is no "设置#名称#值#", while "请设置#警告上限#5#" is.
//   holds_command("查看设置#", "查看设置#", 0) == true;
//   holds_command("请撤销警告#30001#", "撤销警告#", 1) == true;
//   holds_command("我想撤销警告#这个", "撤销警告#", 1) == false.
bool holds_command(std::string_view content, std::string_view word, int fields);

// What follows the first `word` (at a character start) in `content`; nothing without it.
//   text_after("请设置#a#b#", "设置#") == "a#b#".
std::optional<std::string_view> text_after(std::string_view content, std::string_view word);

// The text before the next "#" of `rest`, without the ASCII white space at its ends; `rest` then
// starts after that "#". Nothing when `rest` holds no "#".
//   rest = "警告上限#5#": next_field(rest) == "警告上限", rest == "5#".
std::optional<std::string_view> next_field(std::string_view& rest);

// The most digits a QQ number has here: the longest in use have 10 or 11.
inline constexpr std::size_t kQqNumberMaxDigits = 12;

// True for a QQ number as a command takes it: 1 to kQqNumberMaxDigits decimal digits. Anything
// longer is no member of any group, and would only make the bot echo or store it.
bool is_qq_number(std::string_view text);

// `text` with the full-width digits "０" to "９" written as 0-9, every other character as it is:
// a number typed with a Chinese input method reads as the same number.
//   with_ascii_digits("３００08") == "30008"; with_ascii_digits("第１名") == "第1名".
GbkText with_ascii_digits(std::string_view text);

// The sign a list change starts with: '+' for "+" or the full-width "＋", '-' for "-" or "－";
// nothing for anything else. `size` is the bytes the sign takes (1 or 2).
struct ListSign {
  char sign;
  std::size_t size;
};
std::optional<ListSign> leading_sign(std::string_view text);

// A page or member number written in digits: at most nine of them after any leading zeros;
// nothing for anything else.
std::optional<int> small_number(std::string_view text);

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_COMMAND_TEXT_H_
