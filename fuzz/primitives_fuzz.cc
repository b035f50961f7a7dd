// The scanning primitives against a plain reference: txt_find, txt_replace and txt_split, and the
// list walk of ListText, must give exactly what a walk over a precomputed table of character
// starts gives. The reference spells out the lead-byte rule itself (0x81 to 0xFE), so it checks
// is_lead_byte too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "text/list_text.h"
#include "text/primitives.h"

namespace {

using Texts = std::vector<std::string>;

// The positions, from `first` on, at which a character starts.
std::vector<std::size_t> character_starts(std::string_view text, std::size_t first) {
  std::vector<std::size_t> starts;
  std::size_t pos = first;
  while (pos < text.size()) {
    starts.push_back(pos);
    const auto byte = static_cast<unsigned char>(text[pos]);
    pos += (byte >= 0x81 && byte <= 0xFE) ? 2 : 1;
  }
  return starts;
}

bool is_ascii_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

bool same_at(std::string_view text, std::size_t pos, std::string_view sub, bool fold) {
  if (text.size() - pos < sub.size()) return false;
  for (std::size_t i = 0; i < sub.size(); ++i) {
    auto a = static_cast<unsigned char>(text[pos + i]);
    auto b = static_cast<unsigned char>(sub[i]);
    if (fold) {
      if (is_ascii_upper(a)) a = static_cast<unsigned char>(a + 32);
      if (is_ascii_upper(b)) b = static_cast<unsigned char>(b + 32);
    }
    if (a != b) return false;
  }
  return true;
}

std::size_t first_scanned(int start) { return start < 1 ? 0 : static_cast<std::size_t>(start - 1); }

int reference_find(std::string_view text, std::string_view sub, int start, bool ignore_case) {
  const std::size_t first = first_scanned(start);
  if (first >= text.size()) return -1;
  if (sub.empty()) return 1;
  for (std::size_t pos : character_starts(text, first)) {
    if (same_at(text, pos, sub, ignore_case)) return static_cast<int>(pos + 1);
  }
  return -1;
}

std::size_t width_at(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  const std::size_t width = (byte >= 0x81 && byte <= 0xFE) ? 2 : 1;
  return width < text.size() - pos ? width : text.size() - pos;
}

// After a replacement or a cut the walk goes on right after the matched bytes, which may end
// where a table of the text's own character starts has none.
std::string reference_replace(std::string_view text, std::string_view sub, std::string_view by,
                              int start, int count, bool match_case) {
  const std::size_t first = first_scanned(start);
  if (text.empty() || sub.empty() || count == 0 || first >= text.size()) return std::string(text);
  std::string out(text.substr(0, first));
  int replaced = 0;
  std::size_t pos = first;
  while (pos < text.size()) {
    if ((count < 0 || replaced < count) && same_at(text, pos, sub, !match_case)) {
      out += by;
      pos += sub.size();
      ++replaced;
    } else {
      out += text.substr(pos, width_at(text, pos));
      pos += width_at(text, pos);
    }
  }
  return out;
}

Texts reference_split(std::string_view text, std::string_view separator, std::optional<int> max) {
  Texts members;
  if ((max && *max < 1) || text.empty()) return members;
  if (separator.empty()) return Texts{std::string(text)};
  std::size_t member_start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (same_at(text, pos, separator, false)) {
      members.emplace_back(text.substr(member_start, pos - member_start));
      pos += separator.size();
      member_start = pos;
      if (max && static_cast<int>(members.size()) == *max) return members;
    } else {
      pos += width_at(text, pos);
    }
  }
  if (member_start < text.size()) members.emplace_back(text.substr(member_start));
  return members;
}

Texts texts_of(const qunguan::TextArray& array) { return Texts(array.begin(), array.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qunguan_fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  const int start = static_cast<std::int8_t>(input.byte());
  const int count = static_cast<std::int8_t>(input.byte()) / 16;  // -8 .. 7
  const qunguan::GbkText sub = input.text(8);
  const qunguan::GbkText by = input.text(8);
  const qunguan::GbkText text = input.rest();
  const bool fold_flag = (flags & 1) != 0;

  FUZZ_REQUIRE(qunguan::txt_find(text, sub, start, fold_flag) ==
               reference_find(text, sub, start, fold_flag));
  FUZZ_REQUIRE(qunguan::txt_replace(text, sub, by, start, count, fold_flag) ==
               reference_replace(text, sub, by, start, count, fold_flag));
  const std::optional<int> max =
      (flags & 2) != 0 ? std::optional<int>(count) : std::optional<int>();
  FUZZ_REQUIRE(texts_of(qunguan::txt_split(text, sub, max)) == reference_split(text, sub, max));
  // A ListText walks the same characters: its items are the members of a split on "，".
  FUZZ_REQUIRE(texts_of(qunguan::list_items(text)) == reference_split(text, "，", std::nullopt));
  return 0;
}
