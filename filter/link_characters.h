// The characters of a group message as the link detector reads them: which may stand in a host
// name, which stand for a dot, which open or close brackets, read one whole character at a time
// so that no byte inside a two-byte GBK character is ever taken for ASCII.
#ifndef QUNGUAN_FILTER_LINK_CHARACTERS_H_
#define QUNGUAN_FILTER_LINK_CHARACTERS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qunguan {

// Maps one two-byte GBK character to the ASCII byte it stands for in host names, or to 0 when
// it stands for none. The loose matching mode passes one that reads full-width letters and the
// full stops "．" and "。" as their ASCII forms; the exact mode passes none.
using CharacterFold = char (*)(std::string_view character);

// The fold of the loose mode, for links: full-width letters A-Z and a-z give their ASCII
// lower-case letters, full-width digits their digits, "．" and "。" give ".", the full-width
// hyphen "－" gives "-"; anything else gives 0.  fold_full_width_for_links("。") == '.'.
char fold_full_width_for_links(std::string_view character);

// What one character of a message is to the link detector.
enum class LinkCharacterKind : std::uint8_t {
  kNameAscii,  // an ASCII letter, digit or "-" (or a character that the fold reads as one)
  kHan,        // a Chinese character: part of a Chinese label
  kDot,        // the ASCII full stop "."
  kLookAlike,  // "·" "﹒", and whatever the fold reads as "." ("．" "。" in the loose mode)
  kSpace,      // an ASCII space or tab
  kOpen,       // "[" "(" "{" "【" "（"
  kClose,      // "]" ")" "}" "】" "）"
  kOther,
};

// One character: its size in bytes, what it is, and for the ASCII ones the byte it stands for
// in a host name (lower case), with whether it was written as a capital letter.
struct LinkCharacter {
  std::size_t size;
  LinkCharacterKind kind;
  char ascii;      // lower-case ASCII form, or 0
  bool capital;    // written as an ASCII capital letter
  bool dot_han;    // "丶" or "点": a Chinese character that stands for a dot between ASCII labels
  bool full_stop;  // "。" or "．", in both modes: joins a Chinese name to an ASCII label after it
};

// A message read character by character, a two-byte character whole. Every position handed to
// it must be the start of a character (0, or a sum of the sizes of the characters before).
class LinkText {
 public:
  LinkText(std::string_view content, CharacterFold fold) : content_(content), fold_(fold) {}

  std::size_t size() const { return content_.size(); }
  std::string_view bytes(std::size_t begin, std::size_t end) const {
    return content_.substr(begin, end - begin);
  }

  // The character at `pos`; past the end, one of kind kOther and size 0.
  LinkCharacter at(std::size_t pos) const;

 private:
  std::string_view content_;
  CharacterFold fold_;
};

// True for a two-byte GBK character in one of the code page's regions of Chinese characters.
bool is_han_character(unsigned char lead, unsigned char trail);

// An ASCII letter in lower case ('A' gives 'a'); any other byte as it is.
char link_ascii_lower(char c);

// True for the bytes of an ASCII label of a host name: a-z, 0-9 and "-".
bool is_link_name_ascii(char c);

}  // namespace qunguan

#endif  // QUNGUAN_FILTER_LINK_CHARACTERS_H_
