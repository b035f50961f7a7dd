/*
 * Classifies each message character for the link detector. LinkText::at reads a lead byte with a
 * following byte as one two-byte character, through classify_double, and any other byte alone,
 * through classify_single. A two-byte character is first passed through the optional fold, so in
 * the loose mode a full-width letter becomes a host-name character. An ASCII byte keeps its
 * lower-case form and whether it was a capital. is_han_character and fold_full_width_for_links
 * work on raw lead and trail bytes.
 */
#include "filter/link_characters.h"

#include "text/gbk_text.h"

namespace qunguan {
namespace {

LinkCharacter classify_double(std::string_view character, CharacterFold fold) {
  LinkCharacter unit{2, LinkCharacterKind::kOther, 0, false, false, false};
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  // The fold is tried before the fixed lists, so whatever it reads as '.' becomes kLookAlike;
  // full_stop is still set from the bytes alone, so "。" carries it with or without a fold.
  const char mapped = fold == nullptr ? 0 : link_ascii_lower(fold(character));
  unit.full_stop = character == "\xA1\xA3" || character == "\xA3\xAE";  // "。" "．"
  if (mapped == '.') {
    unit.kind = LinkCharacterKind::kLookAlike;
  } else if (mapped != 0 && is_link_name_ascii(mapped)) {
    unit.kind = LinkCharacterKind::kNameAscii;
    unit.ascii = mapped;
  } else if (character == "\xA1\xA4" || character == "\xA9\x71") {  // "·" "﹒"
    unit.kind = LinkCharacterKind::kLookAlike;
  } else if (character == "\xA1\xBE" || character == "\xA3\xA8") {  // "【" "（"
    unit.kind = LinkCharacterKind::kOpen;
  } else if (character == "\xA1\xBF" || character == "\xA3\xA9") {  // "】" "）"
    unit.kind = LinkCharacterKind::kClose;
  } else if (is_han_character(lead, trail)) {
    unit.kind = LinkCharacterKind::kHan;
    unit.dot_han = character == "\xD8\xBC" || character == "\xB5\xE3";  // "丶" "点"
  }
  return unit;
}

LinkCharacter classify_single(char c) {
  LinkCharacter unit{1, LinkCharacterKind::kOther, 0, false, false, false};
  const char lower = link_ascii_lower(c);
  if (is_link_name_ascii(lower)) {
    unit.kind = LinkCharacterKind::kNameAscii;
    unit.capital = lower != c;
  } else if (c == '.') {
    unit.kind = LinkCharacterKind::kDot;
  } else if (c == ' ' || c == '\t') {
    unit.kind = LinkCharacterKind::kSpace;
  } else if (c == '[' || c == '(' || c == '{') {
    unit.kind = LinkCharacterKind::kOpen;
  } else if (c == ']' || c == ')' || c == '}') {
    unit.kind = LinkCharacterKind::kClose;
  }
  // Only bytes 0x01 to 0x7E get an ascii form; NUL, 0x7F and every high byte keep 0.
  if (c > 0 && c < 0x7F) unit.ascii = lower;
  return unit;
}

}  // namespace

bool is_han_character(unsigned char lead, unsigned char trail) {
  // Three regions: leads 0x81-0xA0 with trails from 0x40 except 0x7F, leads 0xB0-0xF7 with trails
  // 0xA1-0xFE, and leads from 0xAA with trails 0x40-0xA0 except 0x7F; '常' (B3 A3) passes the
  // second.
  if (lead >= 0x81 && lead <= 0xA0) return trail >= 0x40 && trail != 0x7F;
  if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) return true;
  return lead >= 0xAA && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F;
}

LinkCharacter LinkText::at(std::size_t pos) const {
  if (pos >= content_.size())
    return LinkCharacter{0, LinkCharacterKind::kOther, 0, false, false, false};
  // A lead byte as the last byte has no trail, so it is read alone and classify_single gives it
  // kind kOther.
  if (is_lead_byte(content_[pos]) && pos + 1 < content_.size()) {
    return classify_double(content_.substr(pos, 2), fold_);
  }
  return classify_single(content_[pos]);
}

char link_ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_link_name_ascii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

char fold_full_width_for_links(std::string_view character) {
  if (character.size() != 2) return 0;
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  if (lead == 0xA3) {
    // Full-width capitals (C1-DA) and small letters (E1-FA) both give lower case: A3 C3 gives 'a'
    // + 2 = 'c'.
    if (trail >= 0xC1 && trail <= 0xDA) return static_cast<char>('a' + (trail - 0xC1));
    if (trail >= 0xE1 && trail <= 0xFA) return static_cast<char>('a' + (trail - 0xE1));
    if (trail >= 0xB0 && trail <= 0xB9) return static_cast<char>('0' + (trail - 0xB0));
    if (trail == 0xAE) return '.';  // "．"
    if (trail == 0xAD) return '-';  // "－"
  }
  if (lead == 0xA1 && trail == 0xA3) return '.';  // "。"
  return 0;
}

}  // namespace qunguan
