/*
 * Turns a RecordEntry into one CSV line and reads such a line back. format_record_line flattens
 * line breaks, cuts long text at a GBK character start, puts a guard quote before formula-like
 * cells and quotes the rule and content columns. parse_record_line splits the columns, checks the
 * time's shape, strips that one guard quote and splits a hit's match explanation off the rule.
 * Month file names are built and read with the same digit-pattern check the time uses.
 */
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
    // A CR followed by LF skips the CR, so the pair yields a single space from the LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return out;
}

void append_quoted(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) {
    // Doubling the quote is undone by split_columns when it meets two quotes in a row.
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
  // i counts the leading quotes. With quotes 0 any text starting with a formula character
  // qualifies; with 1, at least one quote must come first. Empty text, or text of quotes only,
  // gives false.
  return i >= quotes && i < text.size() && starts_formula(text[i]);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_form(std::string_view text, std::string_view form) {
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    // A 'd' in form takes any ASCII digit; every other byte must be equal, so a one-digit month
    // already fails on length.
    if (form[i] == 'd' ? !is_digit(text[i]) : text[i] != form[i]) return false;
  }
  return true;
}

// The columns of a CSV line; nothing when a quoted column is not closed or is followed by
// anything but a comma.
std::optional<std::vector<std::string>> split_columns(std::string_view line) {
  // Starting with one empty column means an empty line gives one column, and a trailing comma
  // gives an empty last column.
  std::vector<std::string> columns(1);
  std::size_t i = 0;
  while (i < line.size()) {
    std::string& column = columns.back();
    // Only a quote at the very start of a column opens a quoted column; a quote later in an
    // unquoted column is kept as a plain byte.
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
      // The comma after a closing quote is left for the unquoted branch on the next pass, which
      // opens the next column.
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

constexpr std::string_view kHowSeparator = "，";
constexpr std::string_view kHowEnd = "：";

bool is_hit_action(std::string_view action) {
  return action == kActionWarning || action == kActionRemoval || action == kActionSaveFailed ||
         action == kActionNotedOnly;
}

// The byte where the first `mark` begins at a character start of `text`, or npos.
std::size_t find_at_character(std::string_view text, std::string_view mark) {
  // Stepping by character width keeps a GBK second byte from being taken for the start of the
  // mark.
  for (std::size_t i = 0; i < text.size(); i += is_lead_byte(text[i]) ? 2 : 1) {
    if (text.compare(i, mark.size(), mark) == 0) return i;
  }
  return std::string_view::npos;
}

// Splits a hit's 规则 into the rule, how and what matched, where it says so.
void split_explanation(RecordEntry& entry) {
  if (!is_hit_action(entry.action)) return;
  const std::size_t comma = find_at_character(entry.rule, kHowSeparator);
  if (comma == std::string_view::npos) return;
  // For 代练，谐音：带练, rest is 谐音：带练, giving how 谐音, matched 带练 and rule 代练.
  const std::string_view rest = std::string_view(entry.rule).substr(comma + kHowSeparator.size());
  for (std::string_view word : kHowWords) {
    if (rest.substr(0, word.size()) != word ||
        rest.substr(word.size(), kHowEnd.size()) != kHowEnd) {
      continue;
    }
    entry.how = std::string(word);
    entry.matched = std::string(rest.substr(word.size() + kHowEnd.size()));
    // The rule is shortened only after how and matched are copied, since rest views the rule's own
    // bytes.
    entry.rule.resize(comma);
    return;
  }
}

}  // namespace

std::string_view cut_at_character(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = is_lead_byte(text[end]) ? 2 : 1;
    // A two-byte character ending past limit stops the cut: limit 3 over "ab" and one such
    // character keeps "ab".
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
  // One quote is stripped only where a quote precedes a formula character, the shape
  // formula_safe_cell makes; "'" and "'x" stay whole.
  return quotes_before_formula(cell, 1) ? cell.substr(1) : cell;
}

std::string format_record_line(const RecordEntry& entry) {
  std::string line;
  for (const std::string* column : {&entry.time, &entry.group, &entry.member, &entry.action}) {
    line += *column;
    line += ',';
  }
  std::string rule = without_line_breaks(entry.rule);
  if (!entry.how.empty()) {
    rule += kHowSeparator;
    rule += entry.how;
    rule += kHowEnd;
    // Line breaks are replaced before the cut, so a CR LF pair counts as one byte toward the
    // limit. The rule itself is never cut.
    rule += cut_at_character(without_line_breaks(entry.matched), kRecordContentLimit);
  }
  // The guard looks at the joined cell, so only the rule's first character decides.
  append_quoted(line, formula_safe_cell(rule));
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
  // The time check is what refuses the header row, which also has seven columns.
  if (!has_form(c[0], "dddd-dd-dd dd:dd:dd")) return std::nullopt;
  RecordEntry entry{
      c[0], c[1], c[2], c[3], std::string(cell_text(c[4])), c[5], std::string(cell_text(c[6]))};
  split_explanation(entry);
  return entry;
}

std::string record_file_name(int year, int month) {
  char name[32];
  // 32 bytes hold the name for any int year and month.
  std::snprintf(name, sizeof name, "%04d-%02d.csv", year, month);
  return name;
}

std::optional<RecordMonth> record_file_month(std::string_view name) {
  if (!has_form(name, "dddd-dd.csv")) return std::nullopt;
  // has_form already checked that these bytes are digits, so stoi gets only digits here.
  const int year = std::stoi(std::string(name.substr(0, 4)));
  const int month = std::stoi(std::string(name.substr(5, 2)));
  // Months 00 and 13 pass the pattern and are refused here; the year is not range checked.
  if (month < 1 || month > 12) return std::nullopt;
  return RecordMonth{year, month};
}

}  // namespace qunguan
