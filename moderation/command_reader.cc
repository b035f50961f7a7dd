#include "moderation/command_reader.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "moderation/chat_admin.h"
#include "moderation/manual_warning.h"
#include "moderation/trial_command.h"
#include "record/warning_query.h"
#include "text/command_text.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr std::string_view kFullWidthHash = "＃";
constexpr std::string_view kFullWidthSpace = "　";
constexpr std::string_view kClearCommand = "清空警告#";

// The words in front of a command's first "#": white space between them and the "#" is left
// out. "设置" stands for "查看设置" and "请设置" too.
constexpr std::array<std::string_view, 9> kCommandWords = {
    "清空警告",   "查询警告",   "撤销警告",   "恢复设置",       "设置",
    "查看关键字", "查看白名单", "查看例外词", "查看链接白名单",
};

// The views that need no field: without their last "#" they are still the view.
constexpr std::string_view kViewSettings = "查看设置";
constexpr std::array<std::string_view, 4> kListViews = {"查看关键字", "查看白名单", "查看例外词",
                                                        "查看链接白名单"};
// The commands of one QQ number; a clear is not done without its "#", only hinted.
constexpr std::string_view kQueryWord = "查询警告";
constexpr std::string_view kTakeBackWord = "撤销警告";
constexpr std::string_view kClearWord = "清空警告";

// The words that start a list change, with the list; those with a "#" are hinted even without
// a sign.
struct ListWord {
  std::string_view word;
  CommandList list;
  bool hashed;
};
constexpr std::array<ListWord, 6> kListWords = {{
    {"#关键字", CommandList::kKeywords, true},
    {"＃关键字", CommandList::kKeywords, true},
    {"关键字", CommandList::kKeywords, false},
    {"#白名单", CommandList::kWhitelist, true},
    {"＃白名单", CommandList::kWhitelist, true},
    {"白名单", CommandList::kWhitelist, false},
}};

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The size of the white space character at the start of `text` (an ASCII one or "　"), or 0.
std::size_t space_at(std::string_view text) {
  if (!text.empty() && is_ascii_space(text.front())) return 1;
  return starts_with(text, kFullWidthSpace) ? kFullWidthSpace.size() : 0;
}

// `text` without the white space at its ends, "　" included. Both kinds are whole characters:
// the ASCII ones are below 0x40, and "　" is taken only from the front at character starts or
// where it ends the text after a walk.
std::string_view trim_spaces(std::string_view text) {
  while (const std::size_t size = space_at(text)) text.remove_prefix(size);
  std::size_t end = 0;  // the end of the last character that is no white space
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = space_at(text.substr(i));
    if (size != 0) {
      i += size;
      continue;
    }
    i += is_lead_byte(text[i]) && i + 1 < text.size() ? 2 : 1;
    end = i;
  }
  return text.substr(0, end);
}

// True for one or more digits, half-width or full-width.
bool is_digits(std::string_view text) {
  const GbkText digits = with_ascii_digits(text);
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a message may be a command at all: most messages hold no "#" and start with no
// command word, and are let go at once.
bool may_be_command(std::string_view content) {
  if (content.find('#') != std::string_view::npos) return true;
  // "＃" is A3 A3: without a byte A3 there is none.
  if (std::memchr(content.data(), 0xA3, content.size()) != nullptr &&
      txt_find(content, kFullWidthHash) != -1) {
    return true;
  }
  const std::string_view start = trim_spaces(content);
  for (std::string_view word : {std::string_view("查看"), kQueryWord, kTakeBackWord, kClearWord,
                                std::string_view("关键字"), std::string_view("白名单")}) {
    if (starts_with(start, word)) return true;
  }
  return false;
}

}  // namespace

GbkText command_form(std::string_view content) {
  // The characters, each with "＃" as "#".
  std::vector<std::string_view> units;
  units.reserve(content.size());
  for (std::size_t i = 0; i < content.size();) {
    const std::size_t size = is_lead_byte(content[i]) && i + 1 < content.size() ? 2 : 1;
    const std::string_view unit = content.substr(i, size);
    units.push_back(unit == kFullWidthHash ? std::string_view("#") : unit);
    i += size;
  }
  auto is_space = [](std::string_view unit) {
    return unit == kFullWidthSpace || (unit.size() == 1 && is_ascii_space(unit.front()));
  };
  std::string out;
  out.reserve(content.size());
  std::vector<bool> starts;  // starts[i]: a character of `out` starts at byte i
  auto append = [&](std::string_view unit) {
    starts.resize(out.size() + 1);
    starts[out.size()] = true;
    out += unit;
  };
  auto ends_with_command_word = [&]() {
    for (std::string_view word : kCommandWords) {
      if (out.size() >= word.size() && starts[out.size() - word.size()] &&
          std::string_view(out).substr(out.size() - word.size()) == word) {
        return true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < units.size();) {
    if (!is_space(units[i])) {
      append(units[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < units.size() && is_space(units[end])) ++end;
    const bool before_hash = end < units.size() && units[end] == "#";
    const bool after_hash = !out.empty() && out.back() == '#';
    if (before_hash && ends_with_command_word()) {
      i = end;
      continue;
    }
    for (; i < end; ++i) {
      append((before_hash || after_hash) && units[i] == kFullWidthSpace ? std::string_view(" ")
                                                                        : units[i]);
    }
  }
  return make_text(out);
}

std::optional<GbkText> completed_command(std::string_view text) {
  const std::string_view command = trim_spaces(text);
  if (command == kViewSettings) return make_text(std::string(kViewSettings) + "#");
  for (std::string_view view : kListViews) {
    if (!starts_with(command, view)) continue;
    const std::string_view page = trim_spaces(command.substr(view.size()));
    if (page.empty()) return make_text(std::string(view) + "#");
    if (is_digits(page)) return make_text(std::string(view) + "#" + std::string(page) + "#");
  }
  for (std::string_view word : {kQueryWord, kTakeBackWord, kClearWord}) {
    if (!starts_with(command, word)) continue;
    std::string_view number = command.substr(word.size());
    if (starts_with(number, "#")) return std::nullopt;
    // A last "#" alone is no reason to miss the command ("撤销警告 30003#").
    if (!number.empty() && number.back() == '#') number.remove_suffix(1);
    number = trim_spaces(number);
    if (number.empty() || (word == kClearWord && is_digits(number))) {
      return make_text(std::string(word) + "#");
    }
    if (is_digits(number)) return make_text(std::string(word) + "#" + std::string(number) + "#");
  }
  return std::nullopt;
}

std::optional<GbkText> list_command_form(std::string_view content) {
  std::string out;
  auto copy_spaces = [&](std::string_view& rest) {
    while (const std::size_t size = space_at(rest)) {
      out += size == 1 ? rest.front() : ' ';
      rest.remove_prefix(size);
    }
  };
  std::string_view rest = content;
  copy_spaces(rest);
  const std::optional<ListSign> sign = leading_sign(rest);
  if (!sign) return std::nullopt;
  out += sign->sign;
  rest.remove_prefix(sign->size);
  copy_spaces(rest);
  out += rest;
  return make_text(out);
}

CommandReading read_command(std::string_view content) {
  CommandReading reading;
  if (!may_be_command(content)) return reading;

  // A list change at the start of the message.
  const std::string_view start = trim_spaces(content);
  for (const ListWord& word : kListWords) {
    if (!starts_with(start, word.word)) continue;
    const std::string_view rest = start.substr(word.word.size());
    if (std::optional<GbkText> form = list_command_form(rest)) {
      return {CommandKind::kList, std::move(*form), word.list, false};
    }
    if (word.hashed) {
      reading = {CommandKind::kList, make_text(rest), word.list, true};
    }
    break;
  }

  GbkText text = command_form(content);
  bool admin_only = false;
  if (std::optional<GbkText> completed = completed_command(text)) {
    text = std::move(*completed);
    admin_only = true;
  }
  CommandKind kind = CommandKind::kNone;
  if (is_manual_warning(text)) {
    // Only an administrator's: anyone else's is a message like any other, refused nothing.
    return {CommandKind::kWarn, std::move(text), CommandList::kKeywords, true};
  }
  if (txt_find(text, kClearCommand) != -1) {
    kind = CommandKind::kClear;
  } else if (is_warning_query(text)) {
    kind = CommandKind::kQuery;
  } else if (is_chat_admin_command(text)) {
    kind = CommandKind::kChatAdmin;
  } else if (is_trial_command(text)) {
    kind = CommandKind::kTrial;
  }
  if (kind == CommandKind::kNone) return reading;
  return {kind, std::move(text), CommandList::kKeywords, admin_only};
}

}  // namespace qunguan
