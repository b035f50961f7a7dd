// Reading a group message as an administrator's command, before anything else looks at it: which
// command it is, and its text with the signs a person types on a phone or with a Chinese input
// method ("＃", "＋", "－", "　") read as the half-width ones. Every module that asks whether a
// message is a command asks here, so that a form that works for one command works for all, and
// the shapes that make a member's message a refused command have one definition.
#ifndef QUNGUAN_MODERATION_COMMAND_READER_H_
#define QUNGUAN_MODERATION_COMMAND_READER_H_

#include <optional>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

enum class CommandKind {
  kNone,       // a message like any other
  kClear,      // "清空警告#QQ号#", anywhere in the message
  kQuery,      // "查询警告#QQ号#" (record/warning_query.h)
  kChatAdmin,  // a look, a setting, a take-back (chat_admin.h)
  kList,       // a change of the keyword list or the whitelist: "关键字+词", "#白名单-QQ号"
  kTrial,      // "测试#文本#" (trial_command.h)
  kWarn,       // "警告#QQ号#理由#" at the message's start (manual_warning.h); admin_only
};

// The list a kList command changes.
enum class CommandList { kKeywords, kWhitelist };

struct CommandReading {
  CommandKind kind = CommandKind::kNone;
  // The command as its handler reads it (command_form, completed_command); for kList, the text
  // after the list's word, its sign half-width (list_command_form).
  GbkText text;
  CommandList list = CommandList::kKeywords;
  // A shape that is a command only from an administrator, who gets the command's answer or its
  // hint: a view without its last "#", a command word without its "#" ("查询警告40031",
  // "清空警告 40031"), "#关键字" or "#白名单" without a sign. From anyone else it is a message
  // like any other, and is refused nothing.
  bool admin_only = false;
};

// What `content` is as a command. In this order: a list change at the message's start, then
// (on command_form, and completed_command where it applies) a warning by hand at the start, the
// clear-warnings command, the warning query, the chat's administration commands, the trial, and
// "#关键字"/"#白名单" without a sign.
//   read_command("查看设置＃").kind == kChatAdmin, text "查看设置#";
//   read_command("关键字＋陪玩").kind == kList, text "+陪玩";
//   read_command("查询警告40031").kind == kQuery, text "查询警告#40031#", admin_only.
CommandReading read_command(std::string_view content);

// `content` with "＃" as "#"; in the white space next to a "#" the full-width space "　" as " ";
// and the white space between a command word and its "#" left out ("查看设置 ＃" reads
// "查看设置#"). A message written with half-width signs and no space before a command's first
// "#" comes back as it is. The spaces inside a field stay: the handlers trim each field.
GbkText command_form(std::string_view content);

// A view, a query or a take-back typed without its "#" at the start of `text` (a command_form),
// written out in full: "查看设置" -> "查看设置#", "查看关键字 2" -> "查看关键字#2#",
// "查询警告40031" -> "查询警告#40031#", "撤销警告 ４００３１" -> "撤销警告#４００３１#". The
// bare "查询警告", "撤销警告" and "清空警告" (also with a number, which a clear does not take
// without its "#") become the word with its "#", whose handler answers with the hint. Nothing
// for any other text.
std::optional<GbkText> completed_command(std::string_view text);

// The text after a list's command word with its sign half-width ("　＋代练" -> " +代练"); white
// space before and after the sign stays (the item is trimmed later), "　" read as " ". Nothing
// when the text does not start, after white space, with a sign: then it is not the command's
// shape.
std::optional<GbkText> list_command_form(std::string_view content);

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_COMMAND_READER_H_
