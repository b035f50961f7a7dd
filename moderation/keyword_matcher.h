// Finding the first listed keyword in a message. Every group message is checked against its
// group's keyword list, so this is the module's hot path.
#ifndef QUNGUAN_MODERATION_KEYWORD_MATCHER_H_
#define QUNGUAN_MODERATION_KEYWORD_MATCHER_H_

#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// The rule, written as plainly as possible: the items of `list` in list order, empty ones
// skipped and, when `drop_unterminated_last`, a last item without its "，" ignored; the first
// item that txt_find finds in `content` (exact bytes, beginning at a character start) is the
// result. The empty text when none occurs.
//   first_keyword_by_scan('甲，乙，', '只有乙', false) == '乙'.
GbkText first_keyword_by_scan(std::string_view list, std::string_view content,
                              bool drop_unterminated_last);

// The same result as first_keyword_by_scan, for the keyword lists of a running module.
// One object lives from module_start to module_end. Not thread-safe: the module lock is held
// around every call.
class KeywordMatchers {
 public:
  GbkText first_keyword(std::string_view list, std::string_view content,
                        bool drop_unterminated_last);
};

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_KEYWORD_MATCHER_H_
