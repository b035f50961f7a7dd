// A profile (INI) file held as its bytes together with an index of its sections and keys.
// Lookups follow the rules of the Windows profile API; a change rewrites only the
// line it touches, so every other line of a hand-kept file survives byte for byte.
//
// How the bytes are read:
//  - A line ends at LF, at CR LF, or at a CR that no LF follows. A last line may have no line
//    end at all.
//  - A line whose first non-blank character is "[" and that holds a "]" after it is a section
//    header; the name is what lies between the "[" and the last "]". The scan steps through the
//    text one character at a time (a byte from 0x81 to 0xFE starts a two-byte GBK character
//    whose second byte may be 0x5D "]"; see is_lead_byte), so a GBK trail byte never ends a
//    name.
//  - Any other line in a section that is not blank and does not start with ";" names a key:
//    the key name is what comes before the first "=", the value what follows it. A line without
//    "=" is a key whose value is empty.
//  - Everything else (comments, blank lines) is kept but carries no meaning, and so are the
//    lines before the first section header.
//  - Blanks (space, tab, VT, FF, CR, LF and ^Z, 0x1A) around section names, key names and
//    values are not part of them; the names passed to find and set lose theirs too. A name or a
//    value ends at its first NUL byte (after the blanks are taken off). Names compare without
//    regard to the case of the ASCII letters A-Z; the bytes of two-byte characters compare
//    exactly.
//  - Where a section name occurs more than once only its first section counts; within it, the
//    first line for a key counts.
//
// The index: the sections are found when the document is made (one search for "[" through the
// bytes, and a hash table of their names); the keys of a section are indexed the first time a
// lookup or a change needs them. A lookup therefore never walks the whole document, and the
// index takes 12 bytes per key line of the sections looked at, besides the bytes themselves.
#ifndef QUNGUAN_STORE_INI_DOCUMENT_H_
#define QUNGUAN_STORE_INI_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "store/profile_names.h"
#include "text/gbk_text.h"

namespace qunguan {

class IniDocument {
 public:
  // The empty file.
  IniDocument() = default;
  // The file holding exactly `text`. REQUIRES: `text` shorter than 4 GiB (the index keeps 32-bit
  // offsets; the store refuses larger files).
  explicit IniDocument(GbkText text);

  // The bytes of the file, as they would be written out.
  const GbkText& text() const { return text_; }

  // The value of `key` in `section`, without the blanks around it, up to its first NUL byte
  // and, when it is then wrapped in a pair of matching quotes (" or '), without them. Nothing
  // when the section or the key is not in the file. The view points into text() and stays
  // valid until the document changes or goes away.
  // Not safe to call on one document from two threads at once, although const: the first lookup
  // in a section fills in that section's part of the index.
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

  // The values of `count` keys of one section, each as find() gives it: values[i] for keys[i].
  // One lookup of the section and one pass over its keys serve them all, so reading several
  // settings of a section with thousands of keys costs about what reading one does (up to
  // kKeysAtOnce keys a pass). Same thread rule as find().
  static constexpr std::size_t kKeysAtOnce = 16;
  void find_each(std::string_view section, const std::string_view* keys,
                 std::optional<std::string_view>* values, std::size_t count) const;

  // Makes `value` the value of `key` in `section`:
  //  - an existing key line whose value (without the blanks around it, before any NUL or
  //    quotes are taken off) is already exactly `value` stays as it is, line end included;
  //  - any other existing key line is replaced by "name=value" (the key name as the file
  //    spells it), followed by the bytes of the old value from its first NUL on, if it holds
  //    one: reads never see them, but a person wrote them (a value that is `value` up to that
  //    NUL already reads as `value` and stays as it is);
  //  - a missing key is added after the last key line with "=" of its section (right after the
  //    header when the section has none);
  //  - a missing section is added at the end of the file as "[section]" and "key=value"
  //    ("[section ]" when the name ends in a lone lead byte, which would otherwise take the "]"
  //    for its second byte).
  // Every line written ends as the text's first line does (LF, or CR LF, which an empty text
  // gets too); a last line without a line end gets one when something is added after it. All other
  // bytes stay as they are. The value is written as given: one holding a line break, blanks or
  // quotes at its ends, or a NUL, does not read back unchanged. Returns whether the bytes changed
  // (false when the key already held exactly `value`).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  // How many documents this process has made from bytes (and so indexed). For tests that check
  // that a cache of documents does not parse a file again.
  static std::uint64_t parse_count();

 private:
  // A key line of a section: where its line begins and ends (just past its line end) in text_,
  // and the hash of its name.
  struct Key {
    std::uint32_t line_begin = 0;
    std::uint32_t line_end = 0;
    std::uint32_t name_hash = 0;
  };
  // One name of find_each's last request in a section: its size, and the value found for it.
  struct EachFound {
    std::uint32_t name_size = 0;
    bool found = false;
    std::uint32_t value_begin = 0;  // in text_
    std::uint32_t value_size = 0;
  };
  struct Section {
    std::uint32_t name_begin = 0;
    std::uint32_t name_size = 0;
    std::uint32_t name_hash = 0;
    std::uint32_t body_begin = 0;  // just past the header's line end
    std::uint32_t body_end = 0;    // where the next header's line begins, or the end of the text
    // Filled in by index_keys: the key lines in file order, and where a new key goes.
    bool keys_indexed = false;
    std::uint32_t insert_at = 0;
    std::vector<Key, TextAllocator<Key>> keys;
    // Filled in by find_each: the names it was last asked for in this section and what it found
    // for each, so that the same names asked again (every message of a group asks for the same
    // ones) cost no pass over the key lines. Moved along with a change that does not touch them.
    std::vector<char, TextAllocator<char>> each_names;  // the names, one after the other
    std::vector<EachFound, TextAllocator<EachFound>> each_found;
  };
  // A key found in the text.
  struct FoundKey {
    std::size_t line_begin = 0;
    std::size_t line_end = 0;  // just past the line end, or the end of the text
    std::string_view name;
    std::string_view value;   // raw: trimmed, before the NUL cut and the quotes
    bool has_equals = false;  // a line without "=" holds no value, not even an empty one
  };

  std::string_view name_of(const Section& section) const {
    return std::string_view(text_).substr(section.name_begin, section.name_size);
  }
  Section* find_section(std::string_view name) const;
  std::optional<FoundKey> find_key(Section& section, std::string_view name) const;
  // find_each's parts: the answer of the section's last request when it asked for the same
  // names (true), one pass over the section's key lines, and the request kept for next time.
  bool answer_as_before(const Section& section, const std::string_view* names,
                        std::optional<std::string_view>* values, std::size_t count) const;
  void find_each_in(Section& section, const std::string_view* names,
                    std::optional<std::string_view>* values, std::size_t count) const;
  void remember_each(Section& section, const std::string_view* names,
                     const std::optional<std::string_view>* values, std::size_t count) const;
  void index_keys(Section& section) const;
  // The line end the text uses, for the lines a change writes: LF when its first line ends in a
  // lone LF, else CR LF (also for an empty text), so that a file keeps the line ends it has.
  std::string_view line_end() const;
  // Replaces text_[offset, offset + size) by `bytes`, first ending the last line if `offset` is
  // the end of a text that lacks a final line end, and indexes the sections again.
  void splice(std::size_t offset, std::size_t size, std::string_view bytes);
  void index_sections();
  // After `removed` bytes at `offset` were replaced by `added` bytes that hold no header and
  // changed none: the sections after the change move along, and the one it lies in has its keys
  // indexed again when next needed and keeps its find_each answer unless a value it gave was
  // written over.
  void move_index(std::size_t offset, std::size_t removed, std::size_t added);
  static void forget_answers(Section& section);

  GbkText text_;
  // mutable: lookups index the keys of a section on first use.
  mutable std::vector<Section, TextAllocator<Section>> sections_;
  // Open addressing over the section names: index + 1 into sections_, 0 for a free slot. Only
  // the first section of each name is entered.
  std::vector<std::uint32_t, TextAllocator<std::uint32_t>> section_table_;
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_INI_DOCUMENT_H_
