// What two messages must share to count as the same text for the repeat limit (复读限制). A member
// who wants to repeat without being caught changes what a reader does not see: a blank at the
// end, a letter's case, full-width digits, an added "！". Texts are compared in a folded form:
//
// - every character folded as the loose keyword match folds it (text/gbk_fold.h): ASCII letters
//   to lower case, full-width forms to ASCII, circled and bracketed digits to digits,
//   traditional characters to simplified ones; in both matching modes, since an exact keyword
//   list says nothing about what a repeat is;
// - fillers (blanks, punctuation, symbols) left out wherever they stand;
// - in the loose mode (匹配方式=宽松) a run of one character also counts as that character once
//   ("早早早" repeats "早"), as the loose keyword match reads it.
//
// A text made only of fillers ("？？？") is compared as it is, without blanks at its ends, so
// that "？" and "。" stay different texts.
#ifndef QUNGUAN_POLICY_REPEAT_TEXT_H_
#define QUNGUAN_POLICY_REPEAT_TEXT_H_

#include <string>
#include <string_view>

namespace qunguan {

// The form of `text` that repeats compare.
//   repeat_form("早！ ", false) == repeat_form("早", false);
//   repeat_form("ＡＢ１２", false) == repeat_form("ab12", false);
//   repeat_form("早早", true) == repeat_form("早", true), but not with loose == false.
std::string repeat_form(std::string_view text, bool loose);

}  // namespace qunguan

#endif  // QUNGUAN_POLICY_REPEAT_TEXT_H_
