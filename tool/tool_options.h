// The command line of qunguan-host's commands other than log and report (demo, chat, replay,
// check, describe, init): the command, its arguments and options, or what is wrong with them in
// one line.
#ifndef QUNGUAN_TOOL_TOOL_OPTIONS_H_
#define QUNGUAN_TOOL_TOOL_OPTIONS_H_

#include <string>
#include <vector>

namespace hostsim {

struct Options {
  std::string command;
  std::vector<std::string> arguments;
  std::string home = ".";
  std::string module_path;
  std::string group = "20001";
  std::string member = "10001";
  bool dry_run = false;
  bool json = false;
  bool verbose = false;
  bool help = false;
  std::string error;  // what is wrong with the command line, in one line; "" when nothing
};

// The options of argv; `error` names the first thing wrong, in the operator's language.
Options parse_options(int argc, char** argv);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_TOOL_OPTIONS_H_
