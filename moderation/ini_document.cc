#include "moderation/ini_document.h"

#include <utility>

#include "text/primitives.h"

namespace qunguan {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Blanks are single bytes below 0x40, so they can never be the trail byte of a GBK character:
// trimming from either end byte by byte is safe.
std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Equal without regard to the case of ASCII letters. A two-byte character compares exactly, so
// the trail byte 0x41 of one character never matches the trail byte 0x61 of another.
bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    if (is_lead_byte(a[i])) {
      const std::size_t width = i + 1 < a.size() ? 2 : 1;
      if (a.compare(i, width, b, i, width) != 0) return false;
      i += width;
    } else {
      if (fold(a[i]) != fold(b[i])) return false;
      ++i;
    }
  }
  return true;
}

// The position of the last "]" that starts a character in text[begin, end), or npos. `begin`
// must be at the start of a character.
std::size_t last_closing_bracket(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = begin; i < end; i += is_lead_byte(text[i]) ? 2 : 1) {
    if (text[i] == ']') found = i;
  }
  return found;
}

}  // namespace

IniDocument::IniDocument(GbkText text) : text_(std::move(text)) { reindex(); }

std::optional<std::string_view> IniDocument::find(std::string_view section,
                                                  std::string_view key) const {
  const Section* found_section = find_section(trim(section));
  if (found_section == nullptr) return std::nullopt;
  const Key* found_key = find_key(*found_section, trim(key));
  if (found_key == nullptr) return std::nullopt;
  std::string_view value = view(found_key->value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  const Section* found_section = find_section(section);
  if (found_section == nullptr) {
    insert_lines(text_.size(), txt_join({"[", section, "]\r\n", key, "=", value, "\r\n"}));
    return;
  }
  if (const Key* found_key = find_key(*found_section, key); found_key != nullptr) {
    const GbkText line = txt_join({view(found_key->name), "=", value, "\r\n"});
    text_.replace(found_key->line_begin, found_key->line_end - found_key->line_begin, line);
    reindex();
    return;
  }
  const std::size_t offset = found_section->keys_end > found_section->keys_begin
                                 ? keys_[found_section->keys_end - 1].line_end
                                 : found_section->header_line_end;
  insert_lines(offset, txt_join({key, "=", value, "\r\n"}));
}

const IniDocument::Section* IniDocument::find_section(std::string_view name) const {
  for (const Section& section : sections_) {
    if (names_equal(view(section.name), name)) return &section;
  }
  return nullptr;
}

const IniDocument::Key* IniDocument::find_key(const Section& section, std::string_view name) const {
  for (std::size_t i = section.keys_begin; i < section.keys_end; ++i) {
    if (names_equal(view(keys_[i].name), name)) return &keys_[i];
  }
  return nullptr;
}

void IniDocument::insert_lines(std::size_t offset, std::string_view bytes) {
  // Only the last line can lack a line end, and only the end of the text comes after it.
  if (offset == text_.size() && !text_.empty() && text_.back() != '\n') {
    const std::string_view line_end = text_.back() == '\r' ? "\n" : "\r\n";
    text_.append(line_end.data(), line_end.size());
    offset = text_.size();
  }
  text_.insert(offset, bytes.data(), bytes.size());
  reindex();
}

void IniDocument::reindex() {
  sections_.clear();
  keys_.clear();
  const std::string_view text(text_);
  std::size_t line_begin = 0;
  while (line_begin < text.size()) {
    // LF and CR are below 0x40, never a GBK trail byte: found byte-wise.
    const std::size_t newline = text.find('\n', line_begin);
    const std::size_t line_end = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t content_end = newline == std::string_view::npos ? text.size() : newline;
    if (content_end > line_begin && text[content_end - 1] == '\r' &&
        newline != std::string_view::npos) {
      --content_end;
    }

    std::size_t first = line_begin;
    while (first < content_end && is_blank(text[first])) ++first;

    if (first < content_end && text[first] == '[') {
      const std::size_t bracket = last_closing_bracket(text, first + 1, content_end);
      if (bracket != std::string_view::npos) {
        const std::string_view name = trim(text.substr(first + 1, bracket - first - 1));
        sections_.push_back(
            Section{Span{static_cast<std::size_t>(name.data() - text.data()), name.size()},
                    keys_.size(), keys_.size(), line_end});
        line_begin = line_end;
        continue;
      }
    }

    if (!sections_.empty() && first < content_end && text[first] != ';') {
      // "=" is below 0x40 as well.
      const std::size_t equals = text.find('=', first);
      if (equals < content_end) {
        const std::string_view name = trim(text.substr(first, equals - first));
        const std::string_view value = trim(text.substr(equals + 1, content_end - equals - 1));
        keys_.push_back(
            Key{Span{static_cast<std::size_t>(name.data() - text.data()), name.size()},
                Span{static_cast<std::size_t>(value.data() - text.data()), value.size()},
                line_begin, line_end});
        sections_.back().keys_end = keys_.size();
      }
    }
    line_begin = line_end;
  }
}

}  // namespace qunguan
