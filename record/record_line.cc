#include "record/record_line.h"

#include <cstdio>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {
namespace {

// Every CR or LF as a space, a CR LF pair as one space.
std::string without_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return out;
}

void append_quoted(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

bool starts_formula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether `text` is "'"s (at least `quotes` of them) followed by a character that starts a
// formula.
bool quotes_before_formula(std::string_view text, std::size_t quotes) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == '\'') ++i;
  return i >= quotes && i < text.size() && starts_formula(text[i]);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_form(std::string_view text, std::string_view form) {
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == 'd' ? !is_digit(text[i]) : text[i] != form[i]) return false;
  }
  return true;
}

// The columns of a CSV line; nothing when a quoted column is not closed or is followed by
// anything but a comma.
std::optional<std::vector<std::string>> split_columns(std::string_view line) {
  std::vector<std::string> columns(1);
  std::size_t i = 0;
  while (i < line.size()) {
    std::string& column = columns.back();
    if (line[i] == '"' && column.empty()) {
      ++i;
      for (;;) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            column += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        column += line[i++];
      }
      if (i < line.size() && line[i] != ',') return std::nullopt;
      continue;
    }
    if (line[i] == ',') {
      columns.emplace_back();
    } else {
      column += line[i];
    }
    ++i;
  }
  return columns;
}

}  // namespace

std::string_view cut_at_character(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = is_lead_byte(text[end]) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return text.substr(0, end);
}

std::string formula_safe_cell(std::string_view text) {
  if (!quotes_before_formula(text, 0)) return std::string(text);
  std::string cell = "'";
  cell += text;
  return cell;
}

std::string_view cell_text(std::string_view cell) {
  return quotes_before_formula(cell, 1) ? cell.substr(1) : cell;
}

std::string format_record_line(const RecordEntry& entry) {
  std::string line;
  for (const std::string* column : {&entry.time, &entry.group, &entry.member, &entry.action}) {
    line += *column;
    line += ',';
  }
  append_quoted(line, formula_safe_cell(without_line_breaks(entry.rule)));
  line += ',';
  line += entry.count;
  line += ',';
  const std::string content = without_line_breaks(entry.content);
  append_quoted(line, formula_safe_cell(cut_at_character(content, kRecordContentLimit)));
  line += "\r\n";
  return line;
}

std::optional<RecordEntry> parse_record_line(std::string_view line) {
  const std::optional<std::vector<std::string>> columns = split_columns(line);
  if (!columns || columns->size() != 7) return std::nullopt;
  const std::vector<std::string>& c = *columns;
  if (!has_form(c[0], "dddd-dd-dd dd:dd:dd")) return std::nullopt;
  return RecordEntry{
      c[0], c[1], c[2], c[3], std::string(cell_text(c[4])), c[5], std::string(cell_text(c[6]))};
}

std::string record_file_name(int year, int month) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d.csv", year, month);
  return name;
}

std::optional<RecordMonth> record_file_month(std::string_view name) {
  if (!has_form(name, "dddd-dd.csv")) return std::nullopt;
  const int year = std::stoi(std::string(name.substr(0, 4)));
  const int month = std::stoi(std::string(name.substr(5, 2)));
  if (month < 1 || month > 12) return std::nullopt;
  return RecordMonth{year, month};
}

}  // namespace qunguan
