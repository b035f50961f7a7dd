// What a message can be warned for, and the rule each kind names in replies and records.
#ifndef QUNGUAN_POLICY_OFFENCE_H_
#define QUNGUAN_POLICY_OFFENCE_H_

#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// The kinds in the order a message is checked: the first that hits is the message's one
// offence.
enum class OffenceKind {
  kKeyword,  // a keyword of the group's list occurs in the message
  kLink,     // a link to a domain the group does not allow
  kRepeat,   // the same text too many times in a row
  kFlood,    // too many messages too fast
};

// One offence: its kind and, for a keyword, the keyword as the group's list holds it.
struct Offence {
  OffenceKind kind;
  GbkText keyword;  // empty unless kind is kKeyword
};

// The rule an offence broke, as a log or a reply names it: the keyword as listed, or
// "链接", "复读", "刷屏".  offence_rule({OffenceKind::kFlood, {}}) == "刷屏".
inline GbkText offence_rule(const Offence& offence) {
  switch (offence.kind) {
    case OffenceKind::kKeyword:
      return offence.keyword;
    case OffenceKind::kLink:
      return make_text("链接");
    case OffenceKind::kRepeat:
      return make_text("复读");
    case OffenceKind::kFlood:
      return make_text("刷屏");
  }
  return GbkText();
}

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_OFFENCE_H_
