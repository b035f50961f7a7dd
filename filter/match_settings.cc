#include "filter/match_settings.h"

#include "text/ascii_trim.h"
#include "text/list_text.h"

namespace qunguan {

MatchSettings read_match_settings(const GroupSettings& group) {
  MatchSettings settings;
  const std::string_view mode = group.value(kMatchModeKey);
  if (mode == kLooseMatchMode) settings.mode = MatchMode::kLoose;
  if (mode == kPinyinMatchMode) settings.mode = MatchMode::kPinyin;
  settings.exceptions = make_text(group.value(kExceptionsKey));
  return settings;
}

std::string match_mode_problem(std::string_view value) {
  const std::string_view mode = trim_ascii_space(value);
  if (mode.empty() || mode == kExactMatchMode || mode == kLooseMatchMode ||
      mode == kPinyinMatchMode) {
    return std::string();
  }
  return "应为“精确”“宽松”或“拼音”，其他值按“精确”处理";
}

std::string exceptions_problem(std::string_view value) {
  const std::string_view list = trim_ascii_space(value);
  if (list.empty()) return std::string();
  // An ASCII comma is part of an item: "大麻烦,路口交通" is one phrase, which no message holds.
  // (',' is below 0x40, so it is never the second byte of a character.)
  const TextArray items = list_items(list);
  if (items.size() == 1 && list.find(',') != std::string_view::npos) {
    return "各项应以全角逗号“，”结尾，英文逗号“,”不分隔";
  }
  bool empty_item = false;
  for (const GbkText& item : items) empty_item |= item.empty();
  if (empty_item) return "有空的项（两个“，”相连或以“，”开头），删去多余的“，”";
  return std::string();
}

}  // namespace qunguan
