/*
 * Turns check_profile's findings for a profile file into a note for the operator, capped at kShown
 * listed findings.
 */
#include "hostsim/home_check.h"

#include <vector>

#include "hostsim/profile_check.h"

namespace hostsim {
namespace {

// Enough to show what is wrong without burying the chat that follows.
constexpr std::size_t kShown = 10;

}  // namespace

std::string home_check_note(const std::string& file_utf8, std::string_view bytes, bool used) {
  std::vector<Finding> findings = check_profile(bytes);
  // No findings gives an empty note.
  if (findings.empty()) return std::string();
  // The total is taken before truncation, so the heading counts every finding.
  const std::size_t total = findings.size();
  if (findings.size() > kShown) findings.resize(kShown);
  const std::string listed = findings_text(file_utf8, findings);
  std::string text = "qunguan-host: " + file_utf8 + ": " + std::to_string(total) +
                     (total == 1 ? " problem" : " problems") + ", as qunguan-host check finds:\n" +
                     listed.substr(listed.find('\n') + 1);
  // With 13 findings, 10 are listed and this line reports 3 more.
  if (total > kShown) {
    text += "  (" + std::to_string(total - kShown) + " more: qunguan-host check lists them all)\n";
  }
  return text + (used ? "qunguan-host: the module starts with the file as it is\n"
                      : "qunguan-host: the demo uses its own example; chat and replay use this "
                        "file\n");
}

}  // namespace hostsim
