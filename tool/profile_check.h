// Finds what in a hand-edited 群管.ini would make the module behave unexpectedly, without the
// module: the file is read as bytes, by the rules the module's profile reading follows (section
// and key names without regard to ASCII case, blanks around names and values ignored, the first
// section and the first key of a name win, values read up to the store's limit).
#ifndef QUNGUAN_TOOL_PROFILE_CHECK_H_
#define QUNGUAN_TOOL_PROFILE_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

#include "moderation/setting_rules.h"

namespace hostsim {

// Whether a finding is a fault of the configuration or the live state the module keeps in the
// file (warning counts and offence times), which is information: a sound file may hold it.
enum class FindingKind { kProblem, kState };

// One problem, or one piece of live state worth knowing. Texts are GBK; `line` is 1-based, 0 for
// the whole file; `section` and `key` are empty where the finding is not tied to one; `fix` says
// how to change it, empty where nothing needs saying.
struct Finding {
  int line = 0;
  std::string section;
  std::string key;
  std::string problem;
  std::string fix;
  FindingKind kind = FindingKind::kProblem;
};

// True when any finding is a problem (live state alone leaves the configuration sound).
bool has_problems(const std::vector<Finding>& findings);

// What the check knows besides the module's own keys.
struct CheckRules {
  // The settings operators may write, ending with a rule whose key is empty.
  const qunguan::SettingRule* settings = qunguan::kSettingRules;
  // Of the findings of one kind for one key (an entry listed twice, say), or for one section
  // (a later heading of it), or for the whole file (an unreadable line), this many are listed;
  // one more finding counts the rest.
  std::size_t shown_per_kind = 3;
  // The lists the module reads and how it reads their items, ending with a rule whose key is
  // empty.
  const qunguan::ListRule* lists = qunguan::kListRules;
};

// Every problem found in the bytes of a 群管.ini, and the live state worth knowing (a warning
// count at which the next offence removes the member, named as an administrator's where the
// member is one; offence times and when they lapse), in the order of the file (problems of the
// whole file first). The time taken grows with the size of the file alone; inside a value only
// what the module reads (kProfileValueLimit bytes) is looked into.
std::vector<Finding> check_profile(std::string_view bytes);
std::vector<Finding> check_profile(std::string_view bytes, const CheckRules& rules);

// The findings for the terminal (UTF-8): the problems ("no problems found" when there are
// none), then the live state under a heading of its own.
std::string findings_text(const std::string& file_utf8, const std::vector<Finding>& findings);
// The findings as one JSON object (UTF-8): the problems as "findings", the live state as "state".
std::string findings_json(const std::string& file_utf8, const std::vector<Finding>& findings);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_PROFILE_CHECK_H_
