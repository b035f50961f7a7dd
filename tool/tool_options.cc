/*
 * Turns argv into an Options record for the tool's commands. A first pass sorts each word into
 * help, a flag or its value, an unrecognised dash option, the command, or a positional argument,
 * and remembers every option seen. A second pass checks the command name, whether each seen option
 * belongs to that command, the argument count, and the --group and --as values. Problems are
 * reported through `CommandLine::fail` into `options.error`.
 */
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
  CommandLine words(argc, argv, options.error);
  std::string arg;
  while (words.next(arg)) {
    if (words.home_or_module(arg, options.home, &options.module_path)) continue;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--group") {
      words.value(arg, options.group);
      words.saw_option(arg);
    } else if (arg == "--as") {
      words.value(arg, options.member);
      words.saw_option(arg);
    } else if (arg == "--dry-run" || arg == "--json" || arg == "--verbose") {
      (arg == "--dry-run" ? options.dry_run
       : arg == "--json"  ? options.json
                          : options.verbose) = true;
      words.saw_option(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      words.saw_option(arg);
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.arguments.push_back(arg);
    }
  }
  // Help skips every check, so "--help" works without a command.
  if (options.help) return options;
  const std::string& command = options.command;
  if (command.empty()) {
    words.fail(say(Msg::kNoCommand));
    return options;
  }
  if (command != "demo" && command != "chat" && command != "replay" && command != "check" &&
      command != "describe" && command != "init") {
    words.fail(say(Msg::kUnknownCommand, {command}));
    return options;
  }
  for (const std::string& option : words.options_seen()) {
    if (!takes_option(command, option)) words.fail(say(Msg::kUnknownOption, {option, command}));
  }
  // For example, "replay a.log b.log" leaves two arguments, which is more than one, so the error
  // names arguments[1], "b.log".
  const std::size_t arguments_taken = command == "replay" || command == "check" ? 1 : 0;
  if (options.arguments.size() > arguments_taken) {
    words.fail(say(Msg::kExtraArgument, {options.arguments[arguments_taken], command}));
  }
  if (command == "replay" && options.arguments.empty()) words.fail(say(Msg::kMissingLog));
  if (!is_number(options.group)) words.fail(say(Msg::kNotGroupNumber, {"--group", options.group}));
  if (!is_number(options.member)) words.fail(say(Msg::kNotNumber, {"--as", options.member}));
  return options;
}

}  // namespace hostsim
