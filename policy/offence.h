// What a message can be warned for, and the rule each kind names in replies and records.
#ifndef QUNGUAN_POLICY_OFFENCE_H_
#define QUNGUAN_POLICY_OFFENCE_H_

#include <string_view>

#include "filter/match_explanation.h"
#include "text/gbk_text.h"
#include "text/primitives.h"

namespace qunguan {

// The kinds in the order a message is checked: the first that hits is the message's one
// offence.
enum class OffenceKind {
  kKeyword,  // a keyword of the group's list occurs in the message
  kLink,     // a link to a domain the group does not allow
  kRepeat,   // the same text too many times in a row
  kFlood,    // too many messages too fast
  kByHand,   // an administrator's warning ("警告#QQ号#理由#"), counted as a keyword would be
};

// One offence: its kind and, for a keyword, the keyword as the group's list holds it.
struct Offence {
  OffenceKind kind;
  GbkText keyword;  // the keyword; for kByHand the administrator's reason; else empty
  // What in the message broke the rule: a keyword's match (with `way`), or a link's host; empty
  // for a repeat, a flood or a warning by hand.
  GbkText matched = {};
  MatchWay way = MatchWay::kAsWritten;
  // A keyword hit that 同音处理=记录 sets apart: recorded, neither warned nor counted.
  bool noted_only = false;
  // A keyword of 立即踢出: the first offence removes the member, whatever the count.
  bool instant = false;
};

// How the record and the trial command say what matched (record/record_line.h's words): the
// match way of a keyword that did not match as written, "域名" for a link; the empty text where
// there is nothing to say (a keyword as written, a repeat, a flood, a warning by hand).
inline std::string_view offence_how(const Offence& offence) {
  if (offence.kind == OffenceKind::kLink) return offence.matched.empty() ? "" : "域名";
  if (offence.kind != OffenceKind::kKeyword || offence.way == MatchWay::kAsWritten) return "";
  return match_way_word(offence.way);
}

// The rule an offence broke, as a log or a record names it: the keyword as listed (a keyword
// that removes at once as "立即踢出：" and the keyword), the administrator's reason, or "链接",
// "复读", "刷屏".  offence_rule({OffenceKind::kFlood, {}}) == "刷屏".
inline GbkText offence_rule(const Offence& offence) {
  switch (offence.kind) {
    case OffenceKind::kKeyword:
      return offence.instant ? txt_join({"立即踢出：", offence.keyword}) : offence.keyword;
    case OffenceKind::kByHand:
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
