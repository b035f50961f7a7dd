#include "store/ini_document.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "text/primitives.h"

namespace qunguan {
namespace {

std::atomic<std::uint64_t> documents_parsed{0};

// Blanks are single bytes below 0x40, so they can never be the trail byte of a GBK character:
// trimming from either end byte by byte is safe. CR and LF end lines, so inside a line they only
// occur in names passed in.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string_view up_to_nul(std::string_view text) {
  if (text.empty()) return text;  // its data() may be null, which memchr must not get
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return nul == nullptr
             ? text
             : text.substr(0,
                           static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// FNV-1a over the name as profile_names_equal sees it: ASCII letters folded, two-byte characters as
// they are. Equal names hash equal.
std::uint32_t hash_name(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (is_lead_byte(c)) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
      if (i + 1 >= name.size()) break;
      c = name[++i];
    } else {
      c = fold(c);
    }
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// The line that starts at `begin`: where its content ends and where the next line starts.
struct Line {
  std::size_t content_end;
  std::size_t end;
};
Line line_at(std::string_view text, std::size_t begin) {
  // Two memchr passes instead of one loop over bytes: key lines run to 10 KB (keyword lists).
  const char* const data = text.data();
  const void* lf = std::memchr(data + begin, '\n', text.size() - begin);
  std::size_t i =
      lf == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
  if (const void* cr = std::memchr(data + begin, '\r', i - begin); cr != nullptr) {
    i = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
  }
  if (i == text.size()) return Line{i, i};
  const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
  return Line{i, i + (crlf ? 2 : 1)};
}

// The line that ends at `end` (just past its line end, or the end of the text): where its
// content ends.
std::size_t content_end_of(std::string_view text, std::size_t end) {
  if (end >= 2 && text[end - 1] == '\n' && text[end - 2] == '\r') return end - 2;
  if (end >= 1 && is_line_end(text[end - 1])) return end - 1;
  return end;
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

// What a line of a section body says, if it names a key.
struct KeyLine {
  std::string_view name;   // trimmed, up to its first NUL
  std::string_view value;  // trimmed; empty without "="
  bool has_equals = false;
};
std::optional<KeyLine> key_line(std::string_view text, std::size_t begin, std::size_t content_end) {
  const std::string_view content = trim(text.substr(begin, content_end - begin));
  if (content.empty() || content.front() == ';') return std::nullopt;
  // "=" is below 0x40, never a trail byte: found byte-wise.
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return KeyLine{up_to_nul(content), {}, false};
  return KeyLine{up_to_nul(trim(content.substr(0, equals))), trim(content.substr(equals + 1)),
                 true};
}

// A value as a read gives it: up to its first NUL and, when it is then wrapped in a pair of
// matching quotes (" or '), without them.
std::string_view read_value_of(std::string_view raw) {
  return profile_value_unquoted(up_to_nul(raw));
}

std::size_t table_size_for(std::size_t entries) {
  std::size_t size = 8;
  while (size < 2 * entries) size *= 2;
  return size;
}

}  // namespace

IniDocument::IniDocument(GbkText text) : text_(std::move(text)) {
  documents_parsed.fetch_add(1, std::memory_order_relaxed);
  index_sections();
}

std::uint64_t IniDocument::parse_count() {
  return documents_parsed.load(std::memory_order_relaxed);
}

std::optional<std::string_view> IniDocument::find(std::string_view section,
                                                  std::string_view key) const {
  Section* found_section = find_section(trim(section));
  if (found_section == nullptr) return std::nullopt;
  const std::optional<FoundKey> found_key = find_key(*found_section, trim(key));
  if (!found_key) return std::nullopt;
  return read_value_of(found_key->value);
}

void IniDocument::find_each(std::string_view section, const std::string_view* keys,
                            std::optional<std::string_view>* values, std::size_t count) const {
  if (count > kKeysAtOnce) {
    find_each(section, keys + kKeysAtOnce, values + kKeysAtOnce, count - kKeysAtOnce);
    count = kKeysAtOnce;
  }
  for (std::size_t i = 0; i < count; ++i) values[i].reset();
  Section* found_section = find_section(trim(section));
  if (found_section == nullptr) return;
  if (!found_section->keys_indexed) index_keys(*found_section);
  std::string_view names[kKeysAtOnce];
  for (std::size_t i = 0; i < count; ++i) names[i] = trim(keys[i]);
  if (answer_as_before(*found_section, names, values, count)) return;
  find_each_in(*found_section, names, values, count);
  remember_each(*found_section, names, values, count);
}

bool IniDocument::answer_as_before(const Section& section, const std::string_view* names,
                                   std::optional<std::string_view>* values,
                                   std::size_t count) const {
  if (section.each_found.size() != count) return false;
  const std::string_view asked(section.each_names.data(), section.each_names.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const EachFound& found = section.each_found[i];
    if (found.name_size != names[i].size() || asked.substr(at, found.name_size) != names[i]) {
      return false;
    }
    at += found.name_size;
  }
  const std::string_view text(text_);
  for (std::size_t i = 0; i < count; ++i) {
    const EachFound& found = section.each_found[i];
    if (found.found) values[i] = text.substr(found.value_begin, found.value_size);
  }
  return true;
}

void IniDocument::remember_each(Section& section, const std::string_view* names,
                                const std::optional<std::string_view>* values,
                                std::size_t count) const {
  section.each_names.clear();
  section.each_found.clear();
  for (std::size_t i = 0; i < count; ++i) {
    section.each_names.insert(section.each_names.end(), names[i].begin(), names[i].end());
    EachFound found;
    found.name_size = static_cast<std::uint32_t>(names[i].size());
    if (values[i]) {
      found.found = true;
      // An empty value may point nowhere (a key line without "="): it is kept as offset 0.
      if (!values[i]->empty()) {
        found.value_begin = static_cast<std::uint32_t>(values[i]->data() - text_.data());
        found.value_size = static_cast<std::uint32_t>(values[i]->size());
      }
    }
    section.each_found.push_back(found);
  }
}

void IniDocument::find_each_in(Section& section, const std::string_view* names,
                               std::optional<std::string_view>* values, std::size_t count) const {
  std::uint32_t hashes[kKeysAtOnce];
  // Two bits per wanted hash, by two of its six-bit parts: nearly every key line of a section
  // that is not wanted (the warning counts) is passed over on these two tests.
  std::uint64_t wanted_low = 0;
  std::uint64_t wanted_high = 0;
  for (std::size_t i = 0; i < count; ++i) {
    hashes[i] = hash_name(names[i]);
    wanted_low |= std::uint64_t{1} << (hashes[i] & 63);
    wanted_high |= std::uint64_t{1} << (hashes[i] >> 26);
  }
  // The key lines in file order, so that the first line of each name is the one found.
  const std::string_view text(text_);
  std::size_t missing = count;
  for (const Key& key : section.keys) {
    if ((wanted_low >> (key.name_hash & 63) & 1) == 0 ||
        (wanted_high >> (key.name_hash >> 26) & 1) == 0) {
      continue;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (values[i] || key.name_hash != hashes[i]) continue;
      const std::optional<KeyLine> parsed =
          key_line(text, key.line_begin, content_end_of(text, key.line_end));
      if (!parsed || !profile_names_equal(parsed->name, names[i])) continue;
      values[i] = read_value_of(parsed->value);
      if (--missing == 0) return;
    }
  }
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  Section* found_section = find_section(section);
  if (found_section == nullptr) {
    // A name that ends in a lone lead byte would take the "]" for its second byte, and the
    // header would be none: the key would land in the section above. A space keeps them apart,
    // and goes again with the blanks around the name when it is read.
    const std::string_view end = line_end();
    const std::string_view close = ends_in_lone_lead_byte(section) ? " ]" : "]";
    splice(text_.size(), 0, txt_join({"[", section, close, end, key, "=", value, end}));
    return true;
  }
  if (const std::optional<FoundKey> found_key = find_key(*found_section, key)) {
    // The value already there is left as the file spells it: its line end, the blanks around
    // it and the key's spelling stay, and the file need not be written at all.
    if (found_key->has_equals && found_key->value == value) return false;
    // Bytes after a NUL in the old value are hidden from every read, but a person wrote them:
    // they stay behind the new value, still hidden.
    std::string_view hidden;
    if (found_key->has_equals) {
      const std::size_t nul = found_key->value.find('\0');
      if (nul != std::string_view::npos) {
        if (found_key->value.substr(0, nul) == value) return false;
        hidden = found_key->value.substr(nul);
      }
    }
    const std::size_t size = found_key->line_end - found_key->line_begin;
    splice(found_key->line_begin, size,
           txt_join({found_key->name, "=", value, hidden, line_end()}));
  } else {
    splice(found_section->insert_at, 0, txt_join({key, "=", value, line_end()}));
  }
  // The next read is most likely of the section just written: index it now. Its last
  // find_each answer holds unless it asked for the key written, whose first line may now be
  // another.
  if (Section* written = find_section(section); written != nullptr) {
    index_keys(*written);
    const std::string_view asked(written->each_names.data(), written->each_names.size());
    std::size_t at = 0;
    for (const EachFound& found : written->each_found) {
      if (profile_names_equal(asked.substr(at, found.name_size), key)) {
        forget_answers(*written);
        break;
      }
      at += found.name_size;
    }
  }
  return true;
}

std::string_view IniDocument::line_end() const {
  const std::size_t lf = text_.find('\n');
  if (lf != std::string::npos && (lf == 0 || text_[lf - 1] != '\r')) return "\n";
  return "\r\n";
}

IniDocument::Section* IniDocument::find_section(std::string_view name) const {
  if (section_table_.empty()) return nullptr;
  const std::uint32_t hash = hash_name(name);
  const std::size_t mask = section_table_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = section_table_[slot];
    if (entry == 0) return nullptr;
    Section& section = sections_[entry - 1];
    if (section.name_hash == hash && profile_names_equal(name_of(section), name)) return &section;
  }
}

std::optional<IniDocument::FoundKey> IniDocument::find_key(Section& section,
                                                           std::string_view name) const {
  if (!section.keys_indexed) index_keys(section);
  const std::uint32_t hash = hash_name(name);
  const std::string_view text(text_);
  for (const Key& key : section.keys) {
    if (key.name_hash != hash) continue;
    const std::optional<KeyLine> parsed =
        key_line(text, key.line_begin, content_end_of(text, key.line_end));
    if (parsed && profile_names_equal(parsed->name, name)) {
      return FoundKey{key.line_begin, key.line_end, parsed->name, parsed->value,
                      parsed->has_equals};
    }
  }
  return std::nullopt;
}

void IniDocument::index_keys(Section& section) const {
  section.keys.clear();
  section.insert_at = section.body_begin;
  const std::string_view text(text_);
  std::size_t begin = section.body_begin;
  while (begin < section.body_end) {
    const Line line = line_at(text, begin);
    if (const std::optional<KeyLine> parsed = key_line(text, begin, line.content_end)) {
      section.keys.push_back(Key{static_cast<std::uint32_t>(begin),
                                 static_cast<std::uint32_t>(line.end), hash_name(parsed->name)});
      if (parsed->has_equals) section.insert_at = static_cast<std::uint32_t>(line.end);
    }
    begin = line.end;
  }
  section.keys.shrink_to_fit();  // the index of a section stays as small as its lines allow
  section.keys_indexed = true;
}

void IniDocument::splice(std::size_t offset, std::size_t size, std::string_view bytes) {
  // Only the last line can lack a line end, and only the end of the text comes after it.
  if (offset == text_.size() && !text_.empty() && text_.back() != '\n') {
    const std::string_view end = text_.back() == '\r' ? "\n" : line_end();
    text_.append(end.data(), end.size());
    text_.append(bytes.data(), bytes.size());
    index_sections();
    return;
  }
  // A change that neither removes nor writes a "[" leaves every header where it was: the index
  // is moved along instead of made again, so that the sections it does not touch keep their
  // keys and the answers of their last find_each (a message right after a save asks the same).
  const std::string_view removed = std::string_view(text_).substr(offset, size);
  const bool same_headers =
      removed.find('[') == std::string_view::npos && bytes.find('[') == std::string_view::npos;
  text_.replace(offset, size, bytes.data(), bytes.size());
  if (same_headers) {
    move_index(offset, size, bytes.size());
  } else {
    index_sections();
  }
}

void IniDocument::move_index(std::size_t offset, std::size_t removed, std::size_t added) {
  const std::size_t removed_end = offset + removed;
  // Offsets at or past the end of the bytes removed move with the bytes after them.
  auto moved = [&](std::uint32_t at) {
    return at < removed_end ? at : static_cast<std::uint32_t>(at - removed + added);
  };
  for (Section& section : sections_) {
    if (section.body_end < offset) continue;  // wholly before the change
    const bool changed = section.body_begin <= offset;
    if (changed) {
      // Its header lies before the change; its end moves with it.
      section.body_end = static_cast<std::uint32_t>(section.body_end - removed + added);
      // Its key lines changed: indexed again when next needed.
      section.keys.clear();
      section.keys_indexed = false;
    } else {
      section.name_begin = moved(section.name_begin);
      section.body_begin = moved(section.body_begin);
      section.body_end = moved(section.body_end);
      section.insert_at = moved(section.insert_at);
      for (Key& key : section.keys) {
        key.line_begin = moved(key.line_begin);
        key.line_end = moved(key.line_end);
      }
    }
    bool answers_hold = true;
    for (EachFound& found : section.each_found) {
      if (!found.found || found.value_size == 0) continue;  // points nowhere
      if (found.value_begin + found.value_size > offset && found.value_begin < removed_end) {
        answers_hold = false;  // a value that was written over
        break;
      }
      found.value_begin = moved(found.value_begin);
    }
    if (!answers_hold) forget_answers(section);
  }
}

void IniDocument::forget_answers(Section& section) {
  section.each_names.clear();
  section.each_found.clear();
}

// Finds the header lines: each "[" that only blanks separate from the start of its line, with a
// "]" after it on that line.
void IniDocument::index_sections() {
  sections_.clear();
  section_table_.clear();
  const std::string_view text(text_);
  const char* const data = text.data();
  std::size_t from = 0;
  while (from < text.size()) {
    const void* hit = std::memchr(data + from, '[', text.size() - from);
    if (hit == nullptr) break;
    const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    from = open + 1;
    // Blanks and line ends are below 0x80: walking back over them byte by byte never splits a
    // character, and a "[" that is the trail byte of a character stops at its lead byte.
    std::size_t line_begin = open;
    while (line_begin > 0 && is_blank(data[line_begin - 1]) && !is_line_end(data[line_begin - 1])) {
      --line_begin;
    }
    if (line_begin > 0 && !is_line_end(data[line_begin - 1])) continue;
    const Line line = line_at(text, open);
    from = line.end;
    const std::size_t close = last_closing_bracket(text, open + 1, line.content_end);
    if (close == std::string_view::npos) continue;
    const std::string_view name = up_to_nul(trim(text.substr(open + 1, close - open - 1)));
    if (!sections_.empty()) sections_.back().body_end = static_cast<std::uint32_t>(line_begin);
    Section section;
    section.name_begin = static_cast<std::uint32_t>(name.data() - data);
    section.name_size = static_cast<std::uint32_t>(name.size());
    section.name_hash = hash_name(name);
    section.body_begin = static_cast<std::uint32_t>(line.end);
    sections_.push_back(std::move(section));
  }
  if (!sections_.empty()) sections_.back().body_end = static_cast<std::uint32_t>(text.size());

  section_table_.assign(table_size_for(sections_.size()), 0);
  const std::size_t mask = section_table_.size() - 1;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& section = sections_[i];
    std::size_t slot = section.name_hash & mask;
    bool taken = false;  // an earlier section of the same name wins
    while (section_table_[slot] != 0) {
      const Section& other = sections_[section_table_[slot] - 1];
      if (other.name_hash == section.name_hash &&
          profile_names_equal(name_of(other), name_of(section))) {
        taken = true;
        break;
      }
      slot = (slot + 1) & mask;
    }
    if (!taken) section_table_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

}  // namespace qunguan
