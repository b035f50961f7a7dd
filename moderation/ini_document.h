// A profile (INI) file held as its bytes together with an index of its sections and keys.
// Lookups follow the rules of the Windows private-profile services; a change rewrites only the
// line it touches, so every other line of a hand-kept file survives byte for byte.
//
// How the bytes are read:
//  - Lines end at LF; a CR just before the LF belongs to the line end. A last line may have no
//    line end at all.
//  - A line whose first non-blank character is "[" and that holds a "]" after it is a section
//    header; the name is what lies between the "[" and the last "]". The scan steps through the
//    text one character at a time (a byte of 0x80 or above starts a two-byte GBK character whose
//    second byte may be 0x5D "]"), so a GBK trail byte never ends a name.
//  - Any other line holding "=" that does not start with ";" is a key line: the key name is
//    what comes before the first "=", the value what follows it.
//  - Everything else (comments, blank lines, anything unreadable) is kept but carries no
//    meaning, and so are key lines before the first section header.
//  - Blanks (space, tab, a stray CR) around section names, key names and values are not part of
//    them; the names passed to find and set lose theirs too. Names compare without regard to the
//    case of the ASCII letters A-Z; the bytes of two-byte characters compare exactly.
//  - Where a section name occurs more than once only its first section counts; within it, the
//    first line for a key counts.
#ifndef QUNGUAN_MODERATION_INI_DOCUMENT_H_
#define QUNGUAN_MODERATION_INI_DOCUMENT_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

class IniDocument {
 public:
  // The empty file.
  IniDocument() = default;
  // The file holding exactly `text`.
  explicit IniDocument(GbkText text);

  // The bytes of the file, as they would be written out.
  const GbkText& text() const { return text_; }

  // The value of `key` in `section`, without the blanks around it and, when it is wrapped in a
  // pair of matching quotes (" or '), without them. Nothing when the section or the key is not
  // in the file. The view stays valid until the document changes or goes away.
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

  // Makes `value` the value of `key` in `section`:
  //  - an existing key line is replaced by "name=value" (the key name as the file spells it);
  //  - a missing key is added after the last key line of its section (right after the header
  //    when the section has none);
  //  - a missing section is added at the end of the file as "[section]" and "key=value".
  // Every line written ends with CR LF; a last line without a line end gets one when something
  // is added after it. All other bytes stay as they are. The value is written as given: one
  // holding a line break, or blanks or quotes at its ends, does not read back unchanged.
  void set(std::string_view section, std::string_view key, std::string_view value);

 private:
  // A stretch of text_: offsets, so that the index survives copies of the document.
  struct Span {
    std::size_t begin = 0;
    std::size_t size = 0;
  };
  struct Key {
    Span name;
    Span value;
    std::size_t line_begin = 0;
    std::size_t line_end = 0;  // just past the line end (CR LF or LF), or the end of the text
  };
  struct Section {
    Span name;
    std::size_t keys_begin = 0;  // this section's keys are keys_[keys_begin, keys_end)
    std::size_t keys_end = 0;
    std::size_t header_line_end = 0;
  };

  std::string_view view(Span span) const {
    return std::string_view(text_).substr(span.begin, span.size);
  }
  const Section* find_section(std::string_view name) const;
  const Key* find_key(const Section& section, std::string_view name) const;
  // Puts `bytes` in at `offset`, first ending the line before it if the text ends there without
  // a line end, and indexes the file again.
  void insert_lines(std::size_t offset, std::string_view bytes);
  void reindex();

  GbkText text_;
  std::vector<Section, TextAllocator<Section>> sections_;
  std::vector<Key, TextAllocator<Key>> keys_;
};

}  // namespace qunguan

#endif  // QUNGUAN_MODERATION_INI_DOCUMENT_H_
