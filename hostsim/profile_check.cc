/*
 * Checks the raw bytes of a 群管.ini profile for places where the module would read something other
 * than what the writer meant, and reports each as a Finding with a line, section, key, problem and
 * fix. check_profile first handles the encoding: a UTF-16 file stops the check, a UTF-8 byte-order
 * mark is removed, and valid UTF-8 is converted to GBK where possible. It then uses two views of
 * the same text: scan() gives the line structure and which section or key repeats, while an
 * IniDocument gives each key's value as the module finds it. Each first section and key goes to a
 * Checker that appends findings to the caller's vector. findings_text and findings_json convert
 * the GBK fields to UTF-8 for the operator.
 */
#include "hostsim/profile_check.h"

#include <optional>
#include <set>

#include "hostsim/chat_log.h"
#include "hostsim/host_platform.h"
#include "hostsim/json_text.h"
#include "moderation/ini_document.h"
#include "moderation/list_text.h"
#include "moderation/store.h"
#include "text/primitives.h"

namespace hostsim {
namespace {

using qunguan::is_lead_byte;
using qunguan::profile_names_equal;

// Carriage return counts as blank so that CRLF line ends are trimmed away. Full-width spaces are
// not blank here.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Trims only the three ASCII blanks from is_blank, at both ends, and returns a view into the same
// text.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The lines of the file the way the module reads them (see moderation/ini_document.h).
struct KeyLine {
  // The file's line number, counted from 1.
  int line;
  std::string name;
  bool first;  // the first key of this name in its section: the one that counts
};
// One [heading] line, together with the keys that follow it up to the next heading.
struct SectionLines {
  int line;
  std::string name;
  bool first;  // the first section of this name: the one that counts
  std::vector<KeyLine> keys;
};
// line numbers of keys that stand before any heading, and of lines that are not blank, not a
// comment, not a heading and not key=value.
struct Scan {
  std::vector<SectionLines> sections;
  std::vector<int> keys_outside_sections;
  std::vector<int> unreadable_lines;
};

// The position of the last "]" that starts a character in the text, or npos.
std::size_t last_closing_bracket(std::string_view text) {
  std::size_t found = std::string_view::npos;
  // The loop steps two bytes over a GBK lead byte, because a trail byte can have the value of ']'.
  // Keeping the last match means a name that holds ']' still survives: "[a]b]" gives the name
  // "a]b".
  for (std::size_t i = 0; i < text.size(); i += is_lead_byte(text[i]) ? 2 : 1) {
    if (text[i] == ']') found = i;
  }
  return found;
}

// Lines are numbered from 1. A last line without a newline is still read, and a final "\n" adds no
// extra empty line.
Scan scan(std::string_view text) {
  Scan result;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    line = trim(line);
    // A line is a comment only when ';' is its first non-blank character.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // bracket is counted within line.substr(1), so line.substr(1, bracket) is exactly the text
      // between '[' and the last ']'. Anything after that ']' is dropped. A '[' line with no ']'
      // falls through and is read as a key if it holds '=', or as unreadable if not.
      const std::size_t bracket = last_closing_bracket(line.substr(1));
      if (bracket != std::string_view::npos) {
        const std::string name(trim(line.substr(1, bracket)));
        bool first = true;
        // A heading is first unless an earlier heading has an equal name under
        // profile_names_equal. Repeated headings are still recorded, so that their keys are
        // collected and the repeat can be reported.
        for (const SectionLines& earlier : result.sections) {
          first = first && !profile_names_equal(earlier.name, name);
        }
        result.sections.push_back(SectionLines{number, name, first, {}});
        continue;
      }
    }
    // The key name ends at the first '=', so a value may itself contain '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.unreadable_lines.push_back(number);
      continue;
    }
    if (result.sections.empty()) {
      result.keys_outside_sections.push_back(number);
      continue;
    }
    // A key belongs to the most recent heading, even when that heading repeats an earlier one.
    SectionLines& section = result.sections.back();
    const std::string name(trim(line.substr(0, equals)));
    bool first = true;
    // The key counts as first only if no earlier key of an equal name appears under any heading of
    // the same section name. So a key under a second [20001] that already stood under the first
    // [20001] is not first.
    for (const SectionLines& each : result.sections) {
      if (!profile_names_equal(each.name, section.name)) continue;
      for (const KeyLine& earlier : each.keys)
        first = first && !profile_names_equal(earlier.name, name);
    }
    section.keys.push_back(KeyLine{number, name, first});
  }
  return result;
}

// Reads the width of each character from its lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
// 1110xxxx gives 3, 11110xxx gives 4, and anything else fails. Each following byte must match
// 10xxxxxx. For example, the bytes C4 E3 fail, because E3 is not a continuation byte.
bool is_valid_utf8(std::string_view text, bool& has_multibyte) {
  has_multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t width = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
    if (width == 0 || i + width > text.size()) return false;
    for (std::size_t k = 1; k < width; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // has_multibyte matters because text that is pure ASCII is valid UTF-8 and valid GBK alike, so
    // only multibyte characters show that a file is UTF-8.
    if (width > 1) has_multibyte = true;
    i += width;
  }
  return true;
}

// Full-width digits "０" to "９" are the GBK characters A3 B0 to A3 B9.
bool is_full_width_digit(std::string_view text, std::size_t i) {
  // The check i + 1 < size keeps a lone A3 at the end of the text from being read past its end.
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA3 &&
         static_cast<unsigned char>(text[i + 1]) >= 0xB0 &&
         static_cast<unsigned char>(text[i + 1]) <= 0xB9;
}

bool has_full_width_digit(std::string_view text) {
  // Steps over whole characters, so an A3 that is the trail byte of another character is never
  // taken as the start of a digit.
  for (std::size_t i = 0; i < text.size(); i += is_lead_byte(text[i]) ? 2 : 1) {
    if (is_full_width_digit(text, i)) return true;
  }
  return false;
}

// The text with full-width digits written as 0-9.
std::string half_width(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (is_full_width_digit(text, i)) {
      // The digit is the trail byte minus 0xB0: the bytes A3 B5 become '5'.
      out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 1]) - 0xB0));
      i += 2;
    } else {
      // A lead byte at the very end has no trail byte, so it is copied on its own.
      const std::size_t width = is_lead_byte(text[i]) && i + 1 < text.size() ? 2 : 1;
      out.append(text.substr(i, width));
      i += width;
    }
  }
  return out;
}

// The runs of ASCII digits in the text, as the module reads an administrator list.
std::vector<std::string> digit_runs(std::string_view text) {
  std::vector<std::string> runs;
  // Any byte that is not 0-9 separates runs. For example, "12a34" gives {"12", "34"}, and "abc"
  // gives no runs.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    runs.emplace_back(text.substr(start, i - start));
  }
  return runs;
}

// True when the text ends inside a two-byte character: its last byte is a lone lead byte.
bool ends_in_half_character(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) i += is_lead_byte(text[i]) ? 2 : 1;
  return i > text.size();
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Holds a reference to the caller's vector and only appends to it, so the vector must outlive the
// Checker.
class Checker {
 public:
  explicit Checker(std::vector<Finding>& findings) : findings_(findings) {}

  // A line of 0 marks a finding about the whole file, and findings_text prints it as "file".
  void add(int line, std::string_view section, std::string_view key, std::string problem,
           std::string fix) {
    findings_.push_back(
        Finding{line, std::string(section), std::string(key), std::move(problem), std::move(fix)});
  }

  // Entries that are empty or plain numbers pass without a finding. A full-width entry gets its
  // own finding and skips the digit-run check. Any other entry is reported with the numbers the
  // module would take from it: "123abc456" is read as "123 and 456", and an entry with no digits
  // makes no one an administrator.
  void check_admin_list(int line, std::string_view key, std::string_view value) {
    for (const qunguan::GbkText& item : qunguan::list_items(value)) {
      const std::string_view entry = trim(item);
      if (entry.empty() || is_number(entry)) continue;
      if (has_full_width_digit(entry)) {
        add(line, qunguan::kAdminSection, key,
            "entry " + quoted(entry) +
                " is written in full-width digits, which the module does not read",
            "write it with the digits 0-9: " + half_width(entry) + "，");
        continue;
      }
      const std::vector<std::string> runs = digit_runs(entry);
      if (runs.empty()) {
        add(line, qunguan::kAdminSection, key,
            "entry " + quoted(entry) + " is not a number: it makes no one an administrator",
            "write the administrator's QQ number in digits 0-9, followed by \"，\"");
        continue;
      }
      std::string read_as;
      for (const std::string& run : runs) read_as += (read_as.empty() ? "" : " and ") + run;
      add(line, qunguan::kAdminSection, key,
          "entry " + quoted(entry) + " is not a plain number: the module reads it as " + read_as,
          "write only QQ numbers, each followed by \"，\"");
    }
  }

  // A keyword list or a whitelist: whole entries, each followed by "，".
  void check_list(int line, std::string_view section, std::string_view key, std::string_view value,
                  bool numbers) {
    const qunguan::TextArray items = qunguan::list_items(value);
    // last_unterminated is true when the two readings of list_items give a different number of
    // items; that difference is reported as the last entry lacking its "，".
    const bool last_unterminated = qunguan::list_items(value, true).size() != items.size();
    // Duplicates are compared byte for byte, so "abc" and " abc" count as two different entries.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string entry(items[i]);
      if (entry.empty()) {
        add(line, section, key,
            "entry " + std::to_string(i + 1) + " is empty (\"，\" twice in a row, or at the start)",
            "remove the extra \"，\"");
        continue;
      }
      // Blanks are part of the entry, so " 123" is a separate entry from "123".
      if (trim(entry).size() != entry.size()) {
        add(line, section, key,
            "entry " + quoted(entry) + " has blanks at its ends, which count as part of it",
            "remove the blanks: " + std::string(trim(entry)) + "，");
      }
      if (entry.find(',') != std::string::npos) {
        add(line, section, key,
            "entry " + quoted(entry) + " holds an ASCII comma: it is one entry, not several",
            "separate entries with the full-width \"，\"");
      }
      if (!seen.insert(entry).second) {
        add(line, section, key, "entry " + quoted(entry) + " is listed twice",
            "remove the second one");
      }
      // Half a character is looked for in keyword lists only; in number lists the number checks
      // below cover bad entries.
      if (!numbers && ends_in_half_character(entry)) {
        add(line, section, key, "entry " + quoted(entry) + " ends in half a character",
            "write the keyword again, or remove it");
      }
      // An entry with an ASCII comma already has its own finding, so it is not judged as a number
      // as well.
      if (numbers && entry.find(',') == std::string::npos) {
        const std::string_view number = trim(entry);
        if (has_full_width_digit(number)) {
          add(line, section, key,
              "entry " + quoted(entry) + " is written in full-width digits and never matches",
              "write it with the digits 0-9: " + half_width(number) + "，");
        } else if (!is_number(number)) {
          add(line, section, key,
              "entry " + quoted(entry) + " is not a QQ number and never matches",
              "write the member's QQ number in digits 0-9");
        }
      }
    }
    if (last_unterminated) {
      add(line, section, key, "the last entry " + quoted(items.back()) + " has no \"，\" after it",
          "end the list with \"，\"");
    }
  }

  // Called only for keys that end in kWarningKeySuffix, so the substr that cuts the suffix off
  // always fits the key's length.
  void check_count(int line, std::string_view section, std::string_view key,
                   std::string_view value) {
    const std::string_view member = key.substr(0, key.size() - qunguan::kWarningKeySuffix.size());
    if (!is_number(trim(member))) {
      add(line, section, key,
          "the key is not a QQ number followed by " + std::string(qunguan::kWarningKeySuffix) +
              ", so it is never read",
          "write it as <QQ number>" + std::string(qunguan::kWarningKeySuffix) + ", or remove it");
      return;
    }
    // An empty count is treated as no warnings and is not reported.
    if (value.empty()) return;
    const int count = qunguan::txt_to_int(value);
    if (!is_number(value)) {
      add(line, section, key,
          "the warning count " + quoted(value) + " is not a number: the module reads it as " +
              std::to_string(count),
          "write the count in digits 0-9, or leave it empty");
      // For a non-numeric value, the reading as a number is reported first. Only if that reading
      // is 2 or more does it go on to also add the removal finding below.
      if (count < 2) return;
    }
    // The threshold is 2: a value of "1" gives no finding, while "2" gives "the warning count
    // stands at 2".
    if (count >= 2) {
      add(line, section, key,
          "the warning count stands at " + std::to_string(count) +
              ": the member's next offence removes them",
          "lower it or leave it empty (an administrator can send 清空警告#" +
              std::string(trim(member)) + "#)");
    }
  }

 private:
  std::vector<Finding>& findings_;
};

}  // namespace

std::vector<Finding> check_profile(std::string_view bytes) {
  std::vector<Finding> findings;
  Checker checker(findings);
  // A UTF-16 byte-order mark in either byte order ends the check with this one finding, because no
  // line of such a file can be read the way the module reads it.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    checker.add(0, "", "", "the file is saved as UTF-16 (Unicode); the module reads GBK",
                "save it again as GBK (in Notepad: Save As, encoding ANSI)");
    return findings;
  }
  std::string text(bytes);
  // The mark is removed only after it has been reported, so the lines below are checked as they
  // will read once the file is saved again.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    checker.add(
        0, "", "",
        "the file begins with a UTF-8 byte-order mark, which hides its first section heading",
        "save it again as GBK (in Notepad: Save As, encoding ANSI)");
    text.erase(0, 3);
  }
  bool multibyte = false;
  // Only valid UTF-8 that holds at least one multibyte character is reported; an ASCII-only file
  // reads the same in GBK.
  if (is_valid_utf8(text, multibyte) && multibyte) {
    checker.add(0, "", "",
                "the file is saved as UTF-8; the module reads GBK, so no Chinese section or key is "
                "found (no administrator, no keyword, no error anywhere)",
                "save it again as GBK (in Notepad: Save As, encoding ANSI)");
    // What follows is checked as it will read once saved as GBK.
    if (std::optional<std::string> gbk = utf8_to_gbk(text)) text = std::move(*gbk);
  }

  // scan gives line numbers and first/repeat flags, while document gives the values the module
  // would find. Both are built from the same, possibly converted, text.
  const Scan lines = scan(text);
  const qunguan::IniDocument document{qunguan::make_text(text)};
  // A key that is missing gives an empty string, so the checks see it as an empty value.
  auto value_of = [&](std::string_view section, std::string_view key) {
    return std::string(document.find(section, key).value_or(std::string_view()));
  };

  for (int line : lines.keys_outside_sections) {
    checker.add(line, "", "", "a key before the first section heading is never read",
                "move it below its section heading, e.g. [群管]");
  }
  for (int line : lines.unreadable_lines) {
    checker.add(line, "", "",
                "the line is no section heading, no key=value and no comment; it is ignored",
                "join it to the value it belongs to, or begin it with \";\" to make it a comment");
  }

  bool admin_section = false;
  for (const SectionLines& section : lines.sections) {
    // A repeated heading gets one finding, and none of its keys are examined.
    if (!section.first) {
      checker.add(section.line, section.name, "",
                  "the section appears again here; only its first appearance is read",
                  "move these keys into the first [" + section.name + "] and remove this heading");
      continue;
    }
    const bool is_admin_section = profile_names_equal(section.name, qunguan::kAdminSection);
    admin_section = admin_section || is_admin_section;
    // A section is accepted only if it is [群管] or its name is all digits.
    if (!is_admin_section && !is_number(section.name)) {
      checker.add(section.line, section.name, "",
                  "the section name is not a group number, so the module never reads it",
                  "name the section after the QQ group's number, e.g. [20001]");
    }
    // Later appearances of the section are never read: only this one's keys count.
    for (const KeyLine& key : section.keys) {
      if (!key.first) {
        checker.add(key.line, section.name, key.name,
                    "the key appears again here; only its first line is read",
                    "keep one line for the key");
        continue;
      }
      const std::string value = value_of(section.name, key.name);
      // A value at the store's read limit may already be cut short, which is why its size is
      // reported against kStoreValueLimit.
      if (qunguan::value_may_be_cut(value)) {
        checker.add(key.line, section.name, key.name,
                    "the value is " + std::to_string(value.size()) +
                        " bytes long, at the module's read limit of " +
                        std::to_string(qunguan::kStoreValueLimit) +
                        " bytes: its end is not read and the list cannot change",
                    "shorten it, e.g. remove entries no longer needed");
      }
      if (is_admin_section) {
        if (profile_names_equal(key.name, qunguan::kAdminKey) ||
            profile_names_equal(key.name, qunguan::kSuperAdminKey)) {
          checker.check_admin_list(key.line, key.name, value);
        } else {
          checker.add(key.line, section.name, key.name,
                      "unknown key: the module reads only 管理员 and 超级管理员 here",
                      "check the key's spelling");
        }
      } else if (profile_names_equal(key.name, qunguan::kKeywordKey)) {
        checker.check_list(key.line, section.name, key.name, value, false);
      } else if (profile_names_equal(key.name, qunguan::kWhitelistKey)) {
        checker.check_list(key.line, section.name, key.name, value, true);
      } else if (ends_with(key.name, qunguan::kWarningKeySuffix)) {
        checker.check_count(key.line, section.name, key.name, value);
      } else {
        checker.add(key.line, section.name, key.name,
                    "unknown key: a group's section holds 关键字, 白名单 and <QQ>警告记录",
                    "check the key's spelling");
      }
    }
  }

  // Set only by a first [群管] heading. When it exists, both of its lists must have some content
  // after trimming, or no command is accepted.
  if (!admin_section) {
    checker.add(
        0, qunguan::kAdminSection, "",
        "there is no [群管] section, so there is no administrator: every command is refused",
        "add [群管] with 管理员=<QQ>， and 超级管理员=<QQ>，");
  } else if (trim(value_of(qunguan::kAdminSection, qunguan::kAdminKey)).empty() &&
             trim(value_of(qunguan::kAdminSection, qunguan::kSuperAdminKey)).empty()) {
    checker.add(0, qunguan::kAdminSection, "",
                "both administrator lists are empty: every command is refused",
                "write at least one QQ number under 管理员= or 超级管理员=, followed by \"，\"");
  }
  return findings;
}

std::string findings_text(const std::string& file_utf8, const std::vector<Finding>& findings) {
  if (findings.empty()) return file_utf8 + ": no problems found\n";
  std::string out = file_utf8 + ": " + std::to_string(findings.size()) +
                    (findings.size() == 1 ? " problem\n" : " problems\n");
  for (const Finding& finding : findings) {
    std::string where = finding.line > 0 ? "line " + std::to_string(finding.line) : "file";
    if (!finding.section.empty()) where += " [" + gbk_to_utf8(finding.section) + "]";
    if (!finding.key.empty()) where += " " + gbk_to_utf8(finding.key);
    out += where + ": " + gbk_to_utf8(finding.problem) + "\n";
    out += "  fix: " + gbk_to_utf8(finding.fix) + "\n";
  }
  return out;
}

// Always one JSON object. With no findings, "findings" is an empty array. A line of 0 marks a
// finding about the whole file.
std::string findings_json(const std::string& file_utf8, const std::vector<Finding>& findings) {
  std::string out = "{\"file\": " + json_string(file_utf8) + ", \"findings\": [";
  const char* comma = "";
  for (const Finding& finding : findings) {
    out += comma;
    out += "{\"line\": " + std::to_string(finding.line) +
           ", \"section\": " + json_string(gbk_to_utf8(finding.section)) +
           ", \"key\": " + json_string(gbk_to_utf8(finding.key)) +
           ", \"problem\": " + json_string(gbk_to_utf8(finding.problem)) +
           ", \"fix\": " + json_string(gbk_to_utf8(finding.fix)) + "}";
    comma = ", ";
  }
  return out + "]}\n";
}

}  // namespace hostsim
