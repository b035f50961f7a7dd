/*
 * Builds each ListText operation on one walker, for_each_item, which cuts a list at separators
 * found at character starts and reports whether each item had its separator after it. list_items,
 * list_has_item and list_without_item pass it a visitor; list_with_item asks
 * ends_with_terminated_item whether the list needs a separator before the new item.
 */
#include "text/list_text.h"

#include "text/primitives.h"

namespace qunguan {
namespace {

// Walks the list character by character (a separator counts only at a character start) and
// calls visit(item, terminated) for each item.
template <class Visit>
void for_each_item(std::string_view list, Visit visit) {
  std::size_t start = 0;
  std::size_t pos = 0;
  const std::size_t m = kListSeparator.size();
  while (pos < list.size()) {
    // The length check comes first so compare never runs past the end of the list.
    if (list.size() - pos >= m && list.compare(pos, m, kListSeparator) == 0) {
      visit(list.substr(start, pos - start), true);
      pos += m;
      start = pos;
    } else {
      // Stepping a whole character means a separator's bytes are never matched at a trail byte.
      pos += is_lead_byte(list[pos]) ? 2 : 1;
    }
  }
  // Nothing is left after a final separator or in an empty list, so no empty last item is
  // reported.
  if (start < list.size()) visit(list.substr(start), false);
}

bool ends_with_terminated_item(std::string_view list) {
  // Starts true, so an empty list counts as terminated: list_with_item('', 'b') gives 'b，' with no
  // leading separator.
  bool terminated = true;
  for_each_item(list,
                [&](std::string_view, bool item_terminated) { terminated = item_terminated; });
  return terminated;
}

}  // namespace

TextArray list_items(std::string_view list, bool drop_unterminated_last) {
  TextArray items;
  for_each_item(list, [&](std::string_view item, bool terminated) {
    if (terminated || !drop_unterminated_last) items.push_back(make_text(item));
  });
  return items;
}

bool list_has_item(std::string_view list, std::string_view item) {
  bool found = false;
  for_each_item(list, [&](std::string_view each, bool) { found = found || each == item; });
  return found;
}

GbkText list_with_item(std::string_view list, std::string_view item) {
  if (ends_with_terminated_item(list)) return txt_join({list, item, kListSeparator});
  // Only an unterminated last item reaches here; without this, the separator's first byte would
  // become that lone lead byte's second byte.
  if (ends_in_lone_lead_byte(list)) list.remove_suffix(1);
  return txt_join({list, kListSeparator, item, kListSeparator});
}

GbkText list_without_item(std::string_view list, std::string_view item) {
  GbkText kept;
  kept.reserve(list.size());
  for_each_item(list, [&](std::string_view each, bool terminated) {
    if (each == item) return;
    kept.append(each);
    // Only items that had a separator get one back, so an unterminated last item stays
    // unterminated.
    if (terminated) kept.append(kListSeparator);
  });
  return kept;
}

}  // namespace qunguan
