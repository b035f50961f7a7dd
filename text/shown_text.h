// Texts cut to a size for showing: a reply echoes what a person typed, and a QQ message carries
// only so much.
#ifndef QUNGUAN_TEXT_SHOWN_TEXT_H_
#define QUNGUAN_TEXT_SHOWN_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qunguan {

// The ellipsis that marks a cut text: "…" in GBK.
inline constexpr std::string_view kEllipsis = "\xA1\xAD";

// `text` as it is when it has at most `limit` bytes; otherwise its front, cut at a character
// start, followed by "…", at most `limit` bytes in all.
//   shown_cut("代练代练", 6) == "代练…"; shown_cut("abc", 6) == "abc".
// REQUIRES: limit >= kEllipsis.size().
std::string shown_cut(std::string_view text, std::size_t limit);

}  // namespace qunguan

#endif  // QUNGUAN_TEXT_SHOWN_TEXT_H_
