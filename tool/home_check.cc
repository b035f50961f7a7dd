#include "tool/home_check.h"

#include <algorithm>
#include <vector>

#include "tool/messages.h"
#include "tool/profile_check.h"

namespace hostsim {
namespace {

// Enough to show what is wrong without burying the chat that follows.
constexpr std::size_t kShown = 10;

}  // namespace

std::string home_check_note(const std::string& file_utf8, std::string_view bytes, bool used) {
  // Problems only: the live state (counts, times) is what the chat or replay starts from.
  std::vector<Finding> findings = check_profile(bytes);
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [](const Finding& f) { return f.kind != FindingKind::kProblem; }),
                 findings.end());
  if (findings.empty()) return std::string();
  const std::size_t total = findings.size();
  if (findings.size() > kShown) findings.resize(kShown);
  const std::string listed = findings_text(file_utf8, findings);
  const std::string count = std::to_string(total);
  std::string text =
      say(Msg::kHomeCheckHeading,
          {file_utf8, say(total == 1 ? Msg::kProblemOne : Msg::kProblemMany, {count})}) +
      listed.substr(listed.find('\n') + 1);
  if (total > kShown) text += say(Msg::kHomeCheckMore, {std::to_string(total - kShown)});
  return text + say(used ? Msg::kHomeCheckUsed : Msg::kHomeCheckDemo);
}

}  // namespace hostsim
