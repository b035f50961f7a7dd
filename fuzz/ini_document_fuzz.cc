// IniDocument on any bytes as a file. Reading never crashes; setting a value that the format can
// hold and reading it back gives that value, and leaves every other key as it was; setting it
// again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "store/ini_document.h"

namespace {

using Name = std::pair<std::string, std::string>;  // section, key

// The reading rules' blanks: space, tab, VT, FF, CR, LF and ^Z.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool holds_any(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

// Names and values that a line of the file can carry and give back: no line break, a name
// with something left once its blanks are trimmed, no "=" or brackets in a name, no key that
// reads as a comment, no value that loses blanks or quotes at its ends. A lone first byte of a
// two-byte character at the end of a name or a value is one the document must cope with.
bool is_writable_name(std::string_view name) {
  const std::string_view trimmed = trim(name);
  return !trimmed.empty() && !holds_any(name, "\r\n=[]") && trimmed.front() != ';';
}

bool is_writable_value(std::string_view value) {
  if (holds_any(value, "\r\n")) return false;
  if (!value.empty() && (is_blank(value.front()) || is_blank(value.back()))) return false;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return false;
  }
  return true;
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Names that the document may take for the same one: blanks trimmed, ASCII letters folded on
// every byte (a superset of the document's own rule, which folds only one-byte characters).
bool may_be_same_name(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Section and key names as the file seems to spell them: "[name]" lines and the part before
// "=" of other lines, where a line ends at LF, CR LF or a lone CR. Only a guide to which keys to
// look at; the document decides.
std::vector<Name> names_in(std::string_view file) {
  std::vector<Name> names;
  std::string section;
  while (!file.empty() && names.size() < 64) {
    const std::size_t end = file.find_first_of("\r\n");
    const std::string_view line = file.substr(0, end);
    std::size_t next = end == std::string_view::npos ? file.size() : end + 1;
    if (end != std::string_view::npos && file[end] == '\r' && next < file.size() &&
        file[next] == '\n') {
      ++next;
    }
    file.remove_prefix(next);
    const std::string_view trimmed = trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const std::size_t close = trimmed.rfind(']');
      if (close != std::string_view::npos) section = std::string(trimmed.substr(1, close - 1));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      names.emplace_back(section, std::string(line.substr(0, equals)));
    }
  }
  return names;
}

std::optional<std::string> find(const qunguan::IniDocument& doc, const Name& name) {
  const std::optional<std::string_view> value = doc.find(name.first, name.second);
  if (!value) return std::nullopt;
  return std::string(*value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qunguan_fuzz::FuzzInput input(data, size);
  const Name written(input.text(16), input.text(16));
  const qunguan::GbkText value = input.text(32);
  const Name probe(input.text(16), input.text(16));
  const qunguan::GbkText file = input.rest();

  qunguan::IniDocument doc(file);
  FUZZ_REQUIRE(doc.text() == file);
  std::vector<Name> others = names_in(file);
  others.push_back(probe);
  std::vector<std::optional<std::string>> before;
  for (const Name& name : others) before.push_back(find(doc, name));
  find(doc, written);

  // Many keys of one section in one pass (more than a pass takes, to cross its chunks) read as
  // each key alone does.
  std::vector<std::string_view> keys;
  for (const Name& name : others) keys.push_back(name.second);
  std::vector<std::optional<std::string_view>> each(keys.size());
  const std::string& section = others.front().first;
  doc.find_each(section, keys.data(), each.data(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    FUZZ_REQUIRE(each[i] == doc.find(section, keys[i]));
  }
  // Asked again, the answer kept from the first time is the same.
  std::vector<std::optional<std::string_view>> each_again(keys.size());
  doc.find_each(section, keys.data(), each_again.data(), keys.size());
  FUZZ_REQUIRE(each_again == each);

  if (!is_writable_name(written.first) || !is_writable_name(written.second) ||
      !is_writable_value(value)) {
    return 0;
  }
  // An answer kept in every section named, to be checked after the change, which moves the
  // kept answers of the sections it does not touch along instead of dropping them.
  std::vector<std::string> sections;
  for (const Name& name : others) {
    if (sections.size() < 8 &&
        std::find(sections.begin(), sections.end(), name.first) == sections.end()) {
      sections.push_back(name.first);
    }
  }
  for (const std::string& each_section : sections) {
    doc.find_each(each_section, keys.data(), each.data(), keys.size());
  }
  doc.set(written.first, written.second, value);
  FUZZ_REQUIRE(find(doc, written) == std::optional<std::string>(std::string(value)));
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (may_be_same_name(others[i].first, written.first) &&
        may_be_same_name(others[i].second, written.second)) {
      continue;
    }
    FUZZ_REQUIRE(find(doc, others[i]) == before[i]);
  }
  // What was written reads the same from a fresh document of the new bytes.
  qunguan::IniDocument again(doc.text());
  FUZZ_REQUIRE(find(again, written) == std::optional<std::string>(std::string(value)));
  // The changed document answers every read, and every request asked before, as that one does.
  for (const Name& name : others) FUZZ_REQUIRE(find(doc, name) == find(again, name));
  for (const std::string& each_section : sections) {
    std::vector<std::optional<std::string_view>> kept(keys.size());
    std::vector<std::optional<std::string_view>> fresh(keys.size());
    doc.find_each(each_section, keys.data(), kept.data(), keys.size());
    again.find_each(each_section, keys.data(), fresh.data(), keys.size());
    FUZZ_REQUIRE(kept == fresh);
  }
  // Writing the value the key now holds changes no byte.
  FUZZ_REQUIRE(!again.set(written.first, written.second, value));
  FUZZ_REQUIRE(again.text() == doc.text());
  return 0;
}
