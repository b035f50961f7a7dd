#include "tool/tool_options.h"

#include "tool/chat_log.h"
#include "tool/command_line.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

// The options each command takes besides --home and --module.
bool takes_option(const std::string& command, const std::string& option) {
  if (command == "chat") return option == "--group" || option == "--as";
  if (command == "replay")
    return option == "--dry-run" || option == "--json" || option == "--verbose";
  if (command == "check") return option == "--json";
  return false;
}

}  // namespace

Options parse_options(int argc, char** argv) {
  Options options;
  options.module_path = program_dir() + qunguan::kPathSeparator + kDefaultModuleName;
  CommandLine words(argc, argv);
  auto fail = [&](std::string error) {
    if (options.error.empty()) options.error = std::move(error);
  };
  auto value = [&](const std::string& option, std::string& into) {
    if (!words.value(into)) fail(say(Msg::kMissingValue, {option}));
  };
  std::vector<std::string> options_seen;
  std::string arg;
  while (words.next(arg)) {
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--home") {
      value(arg, options.home);
    } else if (arg == "--module") {
      value(arg, options.module_path);
    } else if (arg == "--group") {
      value(arg, options.group);
      options_seen.push_back(arg);
    } else if (arg == "--as") {
      value(arg, options.member);
      options_seen.push_back(arg);
    } else if (arg == "--dry-run" || arg == "--json" || arg == "--verbose") {
      (arg == "--dry-run" ? options.dry_run
       : arg == "--json"  ? options.json
                          : options.verbose) = true;
      options_seen.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      options_seen.push_back(arg);
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.arguments.push_back(arg);
    }
  }
  if (options.help) return options;
  const std::string& command = options.command;
  if (command.empty()) {
    fail(say(Msg::kNoCommand));
    return options;
  }
  if (command != "demo" && command != "chat" && command != "replay" && command != "check" &&
      command != "describe" && command != "init") {
    fail(say(Msg::kUnknownCommand, {command}));
    return options;
  }
  for (const std::string& option : options_seen) {
    if (!takes_option(command, option)) fail(say(Msg::kUnknownOption, {option, command}));
  }
  const std::size_t arguments_taken = command == "replay" || command == "check" ? 1 : 0;
  if (options.arguments.size() > arguments_taken) {
    fail(say(Msg::kExtraArgument, {options.arguments[arguments_taken], command}));
  }
  if (command == "replay" && options.arguments.empty()) fail(say(Msg::kMissingLog));
  if (!is_number(options.group)) fail(say(Msg::kNotGroupNumber, {"--group", options.group}));
  if (!is_number(options.member)) fail(say(Msg::kNotNumber, {"--as", options.member}));
  return options;
}

}  // namespace hostsim
