#include "moderation/keyword_matcher.h"

#include "moderation/list_text.h"
#include "text/primitives.h"

namespace qunguan {

GbkText first_keyword_by_scan(std::string_view list, std::string_view content,
                              bool drop_unterminated_last) {
  for (GbkText& keyword : list_items(list, drop_unterminated_last)) {
    if (!keyword.empty() && txt_find(content, keyword) != -1) return std::move(keyword);
  }
  return GbkText();
}

GbkText KeywordMatchers::first_keyword(std::string_view list, std::string_view content,
                                       bool drop_unterminated_last) {
  return first_keyword_by_scan(list, content, drop_unterminated_last);
}

}  // namespace qunguan
