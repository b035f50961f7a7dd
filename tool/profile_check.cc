#include "tool/profile_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "filter/match_settings.h"
#include "policy/offence_count.h"
#include "policy/policy_settings.h"
#include "policy/repeat_text.h"
#include "store/group_settings.h"
#include "store/ini_document.h"
#include "store/profile_store.h"
#include "store/store.h"
#include "text/ascii_trim.h"
#include "text/list_text.h"
#include "text/primitives.h"
#include "tool/chat_log.h"
#include "tool/host_platform.h"
#include "tool/json_text.h"
#include "tool/messages.h"
#include "tool/profile_scan.h"
#include "utility/local_date.h"

namespace hostsim {
namespace {

using qunguan::is_lead_byte;
using qunguan::profile_names_equal;

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Full-width digits "０" to "９" are the GBK characters A3 B0 to A3 B9.
bool is_full_width_digit(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA3 &&
         static_cast<unsigned char>(text[i + 1]) >= 0xB0 &&
         static_cast<unsigned char>(text[i + 1]) <= 0xB9;
}

bool has_full_width_digit(std::string_view text) {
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
      out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 1]) - 0xB0));
      i += 2;
    } else {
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

// The entries of a list as an operator separates them: at blanks, ASCII commas and semicolons,
// and the full-width "，", "；" and "、".
std::vector<std::string> separated_tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  auto close = [&] {
    if (!token.empty()) tokens.push_back(std::move(token));
    token.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = is_lead_byte(text[i]) && i + 1 < text.size() ? 2 : 1;
    const std::string_view character = text.substr(i, width);
    i += width;
    if (character == "，" || character == "；" || character == "、" ||
        (width == 1 && (is_blank(character[0]) || character[0] == ',' || character[0] == ';'))) {
      close();
    } else {
      token.append(character);
    }
  }
  close();
  return tokens;
}

// True when the text ends inside a two-byte character: its last byte is a lone lead byte.
bool ends_in_half_character(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) i += is_lead_byte(text[i]) ? 2 : 1;
  return i > text.size();
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The kinds of finding that one key, one section or the whole file may give many times over. Of
// each kind only the first few are listed; one more finding counts the rest.
enum class Kind {
  kKeyOutsideSection,
  kUnreadableLine,
  kSectionAgain,
  kKeyAgain,
  kAdminFullWidth,
  kAdminNotNumber,
  kAdminNotPlain,
  kEmptyEntry,
  kBlanks,
  kComma,
  kTwice,
  kHalfCharacter,
  kMemberFullWidth,
  kMemberNotNumber,
};

// How the count of the findings not listed names them (GBK).
std::string kind_label(Kind kind) {
  switch (kind) {
    case Kind::kKeyOutsideSection:
      return say_gbk(Msg::kHiddenKeyOutside);
    case Kind::kUnreadableLine:
      return say_gbk(Msg::kHiddenUnreadableLine);
    case Kind::kSectionAgain:
      return say_gbk(Msg::kHiddenSectionAgain);
    case Kind::kKeyAgain:
      return say_gbk(Msg::kHiddenKeyAgain);
    case Kind::kAdminFullWidth:
    case Kind::kMemberFullWidth:
      return say_gbk(Msg::kHiddenFullWidth);
    case Kind::kAdminNotNumber:
      return say_gbk(Msg::kHiddenNotNumber);
    case Kind::kAdminNotPlain:
      return say_gbk(Msg::kHiddenNotPlain);
    case Kind::kEmptyEntry:
      return say_gbk(Msg::kHiddenEmpty);
    case Kind::kBlanks:
      return say_gbk(Msg::kHiddenBlanks);
    case Kind::kComma:
      return say_gbk(Msg::kHiddenComma);
    case Kind::kTwice:
      return say_gbk(Msg::kHiddenTwice);
    case Kind::kHalfCharacter:
      return say_gbk(Msg::kHiddenHalf);
    case Kind::kMemberNotNumber:
      return say_gbk(Msg::kHiddenNotQq);
  }
  return std::string();
}

class Checker {
 public:
  Checker(std::vector<Finding>& findings, std::size_t shown_per_kind)
      : findings_(findings), shown_per_kind_(shown_per_kind) {}

  void add(int line, std::string_view section, std::string_view key, std::string problem,
           std::string fix) {
    findings_.push_back(
        Finding{line, std::string(section), std::string(key), std::move(problem), std::move(fix)});
  }

  // A piece of live state: information, never a problem.
  void state(int line, std::string_view section, std::string_view key, std::string text,
             std::string fix) {
    findings_.push_back(Finding{line, std::string(section), std::string(key), std::move(text),
                                std::move(fix), FindingKind::kState});
  }

  // A finding of a kind that may repeat: listed while fewer than the first few of its kind for
  // this section and key are, counted otherwise.
  void add(Kind kind, int line, std::string_view section, std::string_view key, std::string problem,
           std::string fix) {
    Repeats& repeats = repeats_[{std::string(section), std::string(key), kind}];
    if (repeats.shown < shown_per_kind_) {
      ++repeats.shown;
      add(line, section, key, std::move(problem), std::move(fix));
      repeats.last_shown = findings_.size() - 1;
      return;
    }
    if (repeats.hidden++ == 0) repeats.first_hidden_line = line;
  }

  // Puts the count of what was not listed right after the last finding listed of its kind.
  void count_hidden() {
    std::vector<std::pair<std::size_t, Finding>> counts;
    for (const auto& [where, repeats] : repeats_) {
      if (repeats.hidden == 0) continue;
      const auto& [section, key, kind] = where;
      counts.emplace_back(
          repeats.last_shown + 1,
          Finding{repeats.first_hidden_line, section, key,
                  say_gbk(Msg::kCheckHidden, {std::to_string(repeats.hidden), kind_label(kind),
                                              std::to_string(repeats.first_hidden_line)}),
                  say_gbk(Msg::kFixHidden)});
    }
    // From the back, so that each position still means what it meant.
    std::sort(counts.begin(), counts.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [at, finding] : counts) {
      findings_.insert(findings_.begin() + static_cast<std::ptrdiff_t>(at), std::move(finding));
    }
  }

  // A list whose items are the runs of digits in it, every other character a separator. What
  // an operator writes between numbers (blanks, commas, semicolons) is fine; an entry written
  // in full-width digits, or with no digit or with letters among its digits, is not what it
  // looks like. The lists of [群管] name administrators of every group, a group's 管理员 those
  // of that group only.
  void check_number_runs(int line, std::string_view section, std::string_view key,
                         std::string_view value) {
    for (const std::string& token : separated_tokens(value)) {
      const std::string_view entry = token;
      if (is_number(entry)) continue;
      if (has_full_width_digit(entry)) {
        add(Kind::kAdminFullWidth, line, section, key,
            say_gbk(Msg::kCheckAdminFullWidth, {quoted(entry)}),
            say_gbk(Msg::kFixDigits, {half_width(entry)}));
        continue;
      }
      const std::vector<std::string> runs = digit_runs(entry);
      if (runs.empty()) {
        add(Kind::kAdminNotNumber, line, section, key,
            say_gbk(Msg::kCheckAdminNotNumber, {quoted(entry)}), say_gbk(Msg::kFixAdminNumber));
        continue;
      }
      std::string read_as;
      for (const std::string& run : runs) {
        read_as += (read_as.empty() ? std::string() : say_gbk(Msg::kAnd)) + run;
      }
      add(Kind::kAdminNotPlain, line, section, key,
          say_gbk(Msg::kCheckAdminNotPlain, {quoted(entry), read_as}),
          say_gbk(Msg::kFixOnlyNumbers));
    }
  }

  // A keyword list or a whitelist: whole entries, each followed by "，".
  // A value the read limit may have cut ends in the remains of an entry, which the module leaves
  // out as well.
  void check_list(int line, std::string_view section, std::string_view key, std::string_view value,
                  bool numbers) {
    const bool cut = qunguan::value_may_be_cut(value);
    const qunguan::TextArray items = qunguan::list_items(value, cut);
    const bool last_unterminated = !cut && qunguan::list_items(value, true).size() != items.size();
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string_view entry(items[i]);
      if (entry.empty()) {
        add(Kind::kEmptyEntry, line, section, key,
            say_gbk(Msg::kCheckEmptyEntry, {std::to_string(i + 1)}), say_gbk(Msg::kFixExtraComma));
        continue;
      }
      if (trim(entry).size() != entry.size()) {
        add(Kind::kBlanks, line, section, key, say_gbk(Msg::kCheckBlanks, {quoted(entry)}),
            say_gbk(Msg::kFixBlanks, {trim(entry)}));
      }
      if (entry.find(',') != std::string::npos) {
        add(Kind::kComma, line, section, key, say_gbk(Msg::kCheckComma, {quoted(entry)}),
            say_gbk(Msg::kFixComma));
      }
      if (!seen.insert(entry).second) {
        add(Kind::kTwice, line, section, key, say_gbk(Msg::kCheckTwice, {quoted(entry)}),
            say_gbk(Msg::kFixTwice));
      }
      if (!numbers && ends_in_half_character(entry)) {
        add(Kind::kHalfCharacter, line, section, key, say_gbk(Msg::kCheckHalf, {quoted(entry)}),
            say_gbk(Msg::kFixHalf));
      }
      if (numbers && entry.find(',') == std::string::npos) {
        const std::string_view number = trim(entry);
        if (has_full_width_digit(number)) {
          add(Kind::kMemberFullWidth, line, section, key,
              say_gbk(Msg::kCheckMemberFullWidth, {quoted(entry)}),
              say_gbk(Msg::kFixDigits, {half_width(number)}));
        } else if (!is_number(number)) {
          add(Kind::kMemberNotNumber, line, section, key,
              say_gbk(Msg::kCheckMemberNotNumber, {quoted(entry)}), say_gbk(Msg::kFixMemberNumber));
        }
      }
    }
    if (last_unterminated) {
      add(line, section, key, say_gbk(Msg::kCheckNoLastComma, {quoted(items.back())}),
          say_gbk(Msg::kFixNoLastComma));
    }
  }

  // The offence times beside a count (警告有效天数): items the module cannot read are left out,
  // so those offences count as made at the member's next offence. Readable ones are live state:
  // with `expiry_days`, when the oldest lapses.
  void check_times(int line, std::string_view section, std::string_view key, std::string_view value,
                   std::optional<int> expiry_days) {
    const std::string_view member =
        key.substr(0, key.size() - qunguan::kOffenceTimesKeySuffix.size());
    if (!is_number(trim(member))) {
      add(line, section, key, say_gbk(Msg::kCheckKeyNotMember, {qunguan::kOffenceTimesKeySuffix}),
          say_gbk(Msg::kFixKeyNotMember, {qunguan::kOffenceTimesKeySuffix}));
      return;
    }
    for (const qunguan::GbkText& item : qunguan::list_items(value)) {
      if (trim(item).empty() || !qunguan::parse_offence_times(item).empty()) continue;
      add(line, section, key, say_gbk(Msg::kCheckBadTime, {quoted(item)}),
          say_gbk(Msg::kFixBadTime));
      return;
    }
    const std::vector<std::int64_t> times = qunguan::parse_offence_times(value);
    if (!expiry_days || times.empty()) return;
    const std::int64_t lapses = times.front() + static_cast<std::int64_t>(*expiry_days) * 86400;
    state(line, section, key,
          say_gbk(Msg::kStateOffenceTimes,
                  {std::to_string(times.size()), std::to_string(*expiry_days),
                   qunguan::date_time_text(qunguan::local_date_time_of(lapses))}),
          std::string());
  }

  // A warning count. One at which the next offence removes the member is live state, named as
  // an administrator's when the member is in `admins` (number -> the list's key).
  void check_count(int line, std::string_view section, std::string_view key, std::string_view value,
                   int threshold, const std::map<std::string, std::string_view>& admins) {
    const std::string_view member = key.substr(0, key.size() - qunguan::kWarningKeySuffix.size());
    if (!is_number(trim(member))) {
      add(line, section, key, say_gbk(Msg::kCheckKeyNotMember, {qunguan::kWarningKeySuffix}),
          say_gbk(Msg::kFixKeyNotMember, {qunguan::kWarningKeySuffix}));
      return;
    }
    if (value.empty()) return;
    // As the module reads it: a number too large for an int stands at the largest one.
    const int count = qunguan::read_count(value);
    // The next offence makes the count count + 1, which removes at the threshold or above.
    const int removing = std::max(1, threshold - 1);
    if (!is_number(value)) {
      add(line, section, key,
          say_gbk(Msg::kCheckCountNotNumber, {quoted(value), std::to_string(count)}),
          say_gbk(Msg::kFixCountNotNumber));
      if (count < removing) return;
    }
    if (count >= removing) {
      const auto admin = admins.find(std::string(trim(member)));
      state(line, section, key,
            admin == admins.end()
                ? say_gbk(Msg::kCheckCountHigh, {std::to_string(count)})
                : say_gbk(Msg::kCheckCountHighAdmin, {std::to_string(count), admin->second}),
            say_gbk(Msg::kFixCountHigh, {trim(member)}));
    }
  }

  // A setting of the rule's key: where it stands and its value as the module reads it.
  void check_setting(int line, std::string_view section, bool in_admin_section,
                     std::string_view key, const qunguan::SettingRule& rule,
                     std::string_view value) {
    if (!in_admin_section && rule.place == qunguan::SettingPlace::kDefaultOnly) {
      add(line, section, key, say_gbk(Msg::kCheckDefaultOnly, {qunguan::kAdminSection}),
          say_gbk(Msg::kFixDefaultOnly, {qunguan::kAdminSection}));
      return;
    }
    const std::string_view taken = qunguan::trim_ascii_space(value);
    if (taken.empty() || rule.problem == nullptr) return;  // blank: the setting is absent
    const std::string problem = rule.problem(taken);
    if (problem.empty()) return;
    std::string effect = say_gbk(Msg::kEffectAbsent);
    if (!in_admin_section) {
      effect = say_gbk(rule.invalid == qunguan::InvalidValue::kDefaultApplies ? Msg::kEffectDefault
                                                                              : Msg::kEffectBuiltIn,
                       {qunguan::kAdminSection});
    }
    add(line, section, key, say_gbk(Msg::kCheckBadValue, {quoted(taken), problem, effect}),
        say_gbk(
            Msg::kFixBadValue,
            {problem, in_admin_section ? std::string() : say_gbk(Msg::kFixBadValueInChat, {key})}));
  }

 private:
  struct Repeats {
    std::size_t shown = 0;
    std::size_t last_shown = 0;  // index in findings_
    std::size_t hidden = 0;
    int first_hidden_line = 0;
  };
  std::vector<Finding>& findings_;
  std::size_t shown_per_kind_;
  std::map<std::tuple<std::string, std::string, Kind>, Repeats> repeats_;
};

const qunguan::SettingRule* find_rule(const qunguan::SettingRule* rules, std::string_view key) {
  for (const qunguan::SettingRule* rule = rules; rule != nullptr && !rule->key.empty(); ++rule) {
    if (profile_names_equal(rule->key, key)) return rule;
  }
  return nullptr;
}

const qunguan::ListRule* find_list(const qunguan::ListRule* lists, std::string_view key,
                                   bool in_admin_section) {
  for (const qunguan::ListRule* list = lists; list != nullptr && !list->key.empty(); ++list) {
    if (list->in_admin_section == in_admin_section && profile_names_equal(list->key, key)) {
      return list;
    }
  }
  return nullptr;
}

// The keys a section may hold besides the module's own, for the unknown-key finding.
std::string setting_keys(const qunguan::SettingRule* rules, bool in_admin_section) {
  std::string keys;
  for (const qunguan::SettingRule* rule = rules; rule != nullptr && !rule->key.empty(); ++rule) {
    if (!in_admin_section && rule->place == qunguan::SettingPlace::kDefaultOnly) continue;
    keys += say_gbk(Msg::kKeySeparator) + std::string(rule->key);
  }
  return keys;
}

// A group's settings as the module reads them: the first line of a key in the group's section,
// else in [群管].
struct GroupView {
  const SectionLines* section;
  const SectionLines* defaults;  // null when there is no [群管]

  static std::optional<std::string_view> first_value(const SectionLines* lines,
                                                     std::string_view name) {
    if (lines == nullptr) return std::nullopt;
    for (const KeyLine& key : lines->keys) {
      if (key.first && key.has_equals && profile_names_equal(key.name, name)) {
        return qunguan::trim_ascii_space(key.value.substr(0, qunguan::kProfileValueLimit));
      }
    }
    return std::nullopt;
  }

  // The value of `name`: the group's own, else [群管]'s; empty when neither has one.
  std::string_view value(std::string_view name) const {
    std::optional<std::string_view> own = first_value(section, name);
    if (own && !own->empty()) return *own;
    return first_value(defaults, name).value_or(std::string_view());
  }

  // The setting parsed, an invalid group value giving way to [群管]'s, as the module reads it.
  template <class Parse>
  auto parsed(std::string_view name, Parse parse) const -> decltype(parse(std::string_view())) {
    if (std::optional<std::string_view> own = first_value(section, name)) {
      if (auto value = parse(*own)) return value;
    }
    if (std::optional<std::string_view> fallback = first_value(defaults, name)) {
      return parse(*fallback);
    }
    return std::nullopt;
  }
};

// An exception (例外词) equal to a keyword of the group shields every occurrence of it: the
// keyword never hits. In the loose mode, an exception that reads as the keyword once folded
// (case, width, fillers) shields it the same way.
void check_shielded_keywords(Checker& checker, const GroupView& group) {
  std::optional<std::string_view> keywords =
      GroupView::first_value(group.section, qunguan::kKeywordKey);
  const std::string_view exceptions = group.value(qunguan::kExceptionsKey);
  if (!keywords || keywords->empty() || exceptions.empty()) return;
  const bool loose = qunguan::matches_loosely(group.value(qunguan::kMatchModeKey));
  int line = 0;
  for (const KeyLine& key : group.section->keys) {
    if (key.first && profile_names_equal(key.name, qunguan::kKeywordKey)) line = key.line;
  }
  const qunguan::TextArray exception_items = qunguan::list_items(exceptions);
  for (const qunguan::GbkText& keyword : qunguan::list_items(*keywords)) {
    const std::string_view word = trim(keyword);
    if (word.empty()) continue;
    for (const qunguan::GbkText& exception : exception_items) {
      const std::string_view shield = trim(exception);
      if (shield.empty()) continue;
      const bool equal = shield == word || (loose && qunguan::repeat_form(shield, true) ==
                                                         qunguan::repeat_form(word, true));
      if (!equal) continue;
      checker.add(line, group.section->name, qunguan::kKeywordKey,
                  say_gbk(Msg::kCheckShielded, {quoted(keyword), quoted(exception)}),
                  say_gbk(Msg::kFixShielded, {shield}));
      break;
    }
  }
}

}  // namespace

std::vector<Finding> check_profile(std::string_view bytes) {
  return check_profile(bytes, CheckRules{});
}

std::vector<Finding> check_profile(std::string_view bytes, const CheckRules& rules) {
  std::vector<Finding> findings;
  Checker checker(findings, rules.shown_per_kind);
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    checker.add(0, "", "", say_gbk(Msg::kCheckUtf16), say_gbk(Msg::kFixSaveGbk));
    return findings;
  }
  std::string_view text = bytes;
  std::string converted;  // the text in GBK when it was saved as UTF-8
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    checker.add(0, "", "", say_gbk(Msg::kCheckBom), say_gbk(Msg::kFixSaveGbk));
    text.remove_prefix(3);
  }
  bool multibyte = false;
  if (is_valid_utf8(text, multibyte) && multibyte) {
    checker.add(0, "", "", say_gbk(Msg::kCheckUtf8), say_gbk(Msg::kFixSaveGbk));
    // What follows is checked as it will read once saved as GBK.
    if (std::optional<std::string> gbk = utf8_to_gbk(text)) {
      converted = std::move(*gbk);
      text = converted;
    }
  }

  const Scan lines = scan(text);

  for (int line : lines.keys_outside_sections) {
    checker.add(Kind::kKeyOutsideSection, line, "", "", say_gbk(Msg::kCheckKeyOutside),
                say_gbk(Msg::kFixKeyOutside));
  }
  for (int line : lines.unreadable_lines) {
    checker.add(Kind::kUnreadableLine, line, "", "", say_gbk(Msg::kCheckUnreadableLine),
                say_gbk(Msg::kFixUnreadableLine));
  }

  const SectionLines* admin_section = nullptr;
  const SectionLines* defaults = nullptr;  // [群管], whose settings every group falls back to
  for (const SectionLines& section : lines.sections) {
    if (section.first && profile_names_equal(section.name, qunguan::kAdminSection)) {
      defaults = &section;
    }
  }
  // The administrators as the module reads them: every run of digits in the first line of
  // either list; they administer every group.
  std::map<std::string, std::string_view> admins;
  for (std::string_view list : {qunguan::kSuperAdminKey, qunguan::kAdminKey}) {
    const std::optional<std::string_view> value = GroupView::first_value(defaults, list);
    for (std::string& number : digit_runs(value.value_or(std::string_view()))) {
      admins[std::move(number)] = list;
    }
  }
  bool group_admins = false;  // a group's section names administrators of its own
  for (const SectionLines& section : lines.sections) {
    if (!section.first) {
      checker.add(Kind::kSectionAgain, section.line, section.name, "",
                  say_gbk(Msg::kCheckSectionAgain), say_gbk(Msg::kFixSectionAgain, {section.name}));
      continue;
    }
    const bool is_admin_section = profile_names_equal(section.name, qunguan::kAdminSection);
    if (is_admin_section) admin_section = &section;
    if (!is_admin_section && !is_number(section.name)) {
      checker.add(section.line, section.name, "", say_gbk(Msg::kCheckNotGroup),
                  say_gbk(Msg::kFixNotGroup));
    }
    const GroupView group{&section, defaults};
    const int threshold = group.parsed(qunguan::kThresholdKey, qunguan::parse_threshold)
                              .value_or(qunguan::kDefaultThreshold);
    const std::optional<int> expiry_days =
        group.parsed(qunguan::kExpiryDaysKey, qunguan::parse_expiry_days);
    if (!is_admin_section) check_shielded_keywords(checker, group);
    // Later appearances of the section are never read: only this one's keys count.
    for (const KeyLine& key : section.keys) {
      if (!key.first) {
        checker.add(Kind::kKeyAgain, key.line, section.name, key.name, say_gbk(Msg::kCheckKeyAgain),
                    say_gbk(Msg::kFixKeyAgain));
        continue;
      }
      if (!key.has_equals) continue;  // reported with the unreadable lines
      if (qunguan::value_may_be_cut(key.value)) {
        checker.add(key.line, section.name, key.name,
                    say_gbk(Msg::kCheckAtLimit, {std::to_string(key.value.size()),
                                                 std::to_string(qunguan::kStoreValueLimit)}),
                    say_gbk(Msg::kFixAtLimit));
      }
      // Only what a read returns is looked into.
      const std::string_view value = key.value.substr(0, qunguan::kProfileValueLimit);
      // Half a character at the end (a value cut by the read limit, a half entry) has findings
      // of its own.
      std::string_view whole = value;
      if (qunguan::ends_in_lone_lead_byte(whole)) whole.remove_suffix(1);
      if (!qunguan::is_valid_gbk(whole)) {
        checker.add(key.line, section.name, key.name, say_gbk(Msg::kCheckNotGbk),
                    say_gbk(Msg::kFixNotGbk));
      }
      const qunguan::ListRule* list = find_list(rules.lists, key.name, is_admin_section);
      if (const qunguan::SettingRule* rule = find_rule(rules.settings, key.name)) {
        checker.check_setting(key.line, section.name, is_admin_section, key.name, *rule, value);
      } else if (list != nullptr) {
        if (list->format == qunguan::ListFormat::kNumbersAnySeparator) {
          checker.check_number_runs(key.line, section.name, key.name, value);
          if (!is_admin_section && !trim(value).empty()) group_admins = true;
        } else {
          checker.check_list(key.line, section.name, key.name, value, list->numbers);
        }
      } else if (is_admin_section) {
        checker.add(key.line, section.name, key.name,
                    say_gbk(Msg::kCheckUnknownAdminKey, {setting_keys(rules.settings, true)}),
                    say_gbk(Msg::kFixSpelling));
      } else if (ends_with(key.name, qunguan::kWarningKeySuffix)) {
        checker.check_count(key.line, section.name, key.name, value, threshold, admins);
      } else if (ends_with(key.name, qunguan::kOffenceTimesKeySuffix)) {
        checker.check_times(key.line, section.name, key.name, value, expiry_days);
      } else if (ends_with(key.name, qunguan::kPreviousValueSuffix) &&
                 find_rule(
                     rules.settings,
                     key.name.substr(0, key.name.size() - qunguan::kPreviousValueSuffix.size())) !=
                     nullptr) {
        // A value a chat command replaced, kept for 恢复设置#: the module never reads it else.
      } else {
        checker.add(key.line, section.name, key.name,
                    say_gbk(Msg::kCheckUnknownGroupKey, {setting_keys(rules.settings, false)}),
                    say_gbk(Msg::kFixSpelling));
      }
    }
  }

  // The administrator lists as the module reads them: the first line of each key.
  auto admin_value = [&](std::string_view name) {
    for (const KeyLine& key : admin_section->keys) {
      if (key.first && profile_names_equal(key.name, name))
        return key.value.substr(0, qunguan::kProfileValueLimit);
    }
    return std::string_view();
  };
  if (admin_section == nullptr) {
    checker.add(0, qunguan::kAdminSection, "", say_gbk(Msg::kCheckNoAdminSection),
                say_gbk(Msg::kFixNoAdminSection));
  } else if (trim(admin_value(qunguan::kAdminKey)).empty() &&
             trim(admin_value(qunguan::kSuperAdminKey)).empty() && !group_admins) {
    checker.add(0, qunguan::kAdminSection, "", say_gbk(Msg::kCheckNoAdmins),
                say_gbk(Msg::kFixNoAdmins));
  }
  checker.count_hidden();
  return findings;
}

bool has_problems(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.kind == FindingKind::kProblem; });
}

namespace {

// One finding for the terminal: where, what, and how to change it.
std::string finding_text(const Finding& finding, Msg fix_label) {
  std::string where = finding.line > 0 ? say(Msg::kCheckLine, {std::to_string(finding.line)})
                                       : say(Msg::kCheckFile);
  if (!finding.section.empty()) where += " [" + gbk_to_utf8(finding.section) + "]";
  if (!finding.key.empty()) where += " " + gbk_to_utf8(finding.key);
  std::string out = say(Msg::kCheckFinding, {where, gbk_to_utf8(finding.problem)});
  if (!finding.fix.empty()) out += say(fix_label, {gbk_to_utf8(finding.fix)});
  return out;
}

std::string findings_json_array(const std::vector<Finding>& findings, FindingKind kind) {
  std::string out = "[";
  const char* comma = "";
  for (const Finding& finding : findings) {
    if (finding.kind != kind) continue;
    out += comma;
    out += "{\"line\": " + std::to_string(finding.line) +
           ", \"section\": " + json_string(gbk_to_utf8(finding.section)) +
           ", \"key\": " + json_string(gbk_to_utf8(finding.key)) +
           ", \"problem\": " + json_string(gbk_to_utf8(finding.problem)) +
           ", \"fix\": " + json_string(gbk_to_utf8(finding.fix)) + "}";
    comma = ", ";
  }
  return out + "]";
}

}  // namespace

std::string findings_text(const std::string& file_utf8, const std::vector<Finding>& findings) {
  const auto problems = static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const Finding& f) { return f.kind == FindingKind::kProblem; }));
  const std::string count = std::to_string(problems);
  std::string out =
      problems == 0
          ? say(Msg::kCheckNone, {file_utf8})
          : say(Msg::kCheckCount,
                {file_utf8, say(problems == 1 ? Msg::kProblemOne : Msg::kProblemMany, {count})});
  for (const Finding& finding : findings) {
    if (finding.kind == FindingKind::kProblem) out += finding_text(finding, Msg::kCheckFix);
  }
  if (problems == findings.size()) return out;
  out += say(Msg::kStateHeading);
  for (const Finding& finding : findings) {
    if (finding.kind == FindingKind::kState) out += finding_text(finding, Msg::kStateChange);
  }
  return out;
}

std::string findings_json(const std::string& file_utf8, const std::vector<Finding>& findings) {
  return "{\"file\": " + json_string(file_utf8) +
         ", \"findings\": " + findings_json_array(findings, FindingKind::kProblem) +
         ", \"state\": " + findings_json_array(findings, FindingKind::kState) + "}\n";
}

}  // namespace hostsim
