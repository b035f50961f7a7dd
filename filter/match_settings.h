// How a group's keyword list is matched: the mode (匹配方式) and the exception phrases (例外词),
// two settings an operator writes by hand into 群管.ini, in a group's section or as every group's
// default in [群管].
#ifndef QUNGUAN_FILTER_MATCH_SETTINGS_H_
#define QUNGUAN_FILTER_MATCH_SETTINGS_H_

#include <string>
#include <string_view>

#include "store/group_settings.h"
#include "text/gbk_text.h"

namespace qunguan {

// The keys 匹配方式 (kMatchModeKey) and 例外词 (kExceptionsKey) are in store/group_settings.h.
inline constexpr std::string_view kExactMatchMode = "精确";
inline constexpr std::string_view kLooseMatchMode = "宽松";
inline constexpr std::string_view kPinyinMatchMode = "拼音";

enum class MatchMode : unsigned char {
  kExact,   // the listed bytes, beginning at a character start
  kLoose,   // folded characters with fillers and repeats between them (text/gbk_fold.h)
  kPinyin,  // the loose mode, where characters of one toneless reading, and readings spelled in
            // ASCII letters, stand for each other (pinyin_match_rule.h)
};

// True for the values of 匹配方式 whose mode folds characters and lets fillers and repeats stand
// between them: 宽松, and 拼音, which does all that 宽松 does. The link detector, the repeat
// comparison and the operator tool's checks treat the two alike.
inline bool matches_loosely(std::string_view mode) {
  return mode == kLooseMatchMode || mode == kPinyinMatchMode;
}

struct MatchSettings {
  MatchMode mode = MatchMode::kExact;
  GbkText exceptions;  // a list like 关键字: items ended by "，"
};

// The match settings of `group`: 匹配方式=宽松 gives the loose mode, 拼音 the pinyin mode, any
// other value (or none) the exact one; 例外词 as written (blanks at its ends dropped).
MatchSettings read_match_settings(const GroupSettings& settings);

// The operator tool's checks of the two values: the empty text for a good value, otherwise what
// is wrong and how to fix it, in GBK.
//   match_mode_problem("宽松") == ""; match_mode_problem("拼音") == "";
//   match_mode_problem("模糊") != "".
std::string match_mode_problem(std::string_view value);
//   exceptions_problem("大麻烦，") == ""; exceptions_problem("大麻烦,路口") != "".
std::string exceptions_problem(std::string_view value);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_MATCH_SETTINGS_H_
