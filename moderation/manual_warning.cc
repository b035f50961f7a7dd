/*
 * Recognizes and parses an administrator's hand-given warning. is_manual_warning only compares the
 * trimmed start with the command. read_manual_warning repeats that check, then takes the member
 * number and the reason field by field from what follows. It gives nothing when either field fails
 * its checks.
 */
#include "moderation/manual_warning.h"

#include "text/ascii_trim.h"
#include "text/command_text.h"

namespace qunguan {
namespace {

// True when any byte is below 0x20 or is 0x7F, so tabs and escape sequences in a reason are
// refused; bytes of 0x80 and up, which GBK characters are built from, pass.
bool has_control_byte(std::string_view text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool is_manual_warning(std::string_view text) {
  const std::string_view start = trim_ascii_space(text);
  return start.substr(0, kManualWarningCommand.size()) == kManualWarningCommand;
}

std::optional<ManualWarning> read_manual_warning(std::string_view text) {
  if (!is_manual_warning(text)) return std::nullopt;
  // rest shrinks as next_field takes each field, so the second call reads the reason only after
  // the number has been taken off the front.
  std::string_view rest = trim_ascii_space(text).substr(kManualWarningCommand.size());
  const std::optional<std::string_view> number = next_field(rest);
  if (!number) return std::nullopt;
  GbkText member = with_ascii_digits(*number);
  if (!is_qq_number(member)) return std::nullopt;
  // The reason runs to the next "#", or to the end when the last "#" is left out.
  const std::optional<std::string_view> field = next_field(rest);
  const std::string_view reason = field ? *field : trim_ascii_space(rest);
  if (reason.empty() || reason.size() > kManualReasonLimit || has_control_byte(reason) ||
      !is_valid_gbk(reason)) {
    return std::nullopt;
  }
  return ManualWarning{std::move(member), make_text(reason)};
}

}  // namespace qunguan
