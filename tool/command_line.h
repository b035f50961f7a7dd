// Walks a command line's words for the tool's option parsers: each word in turn, the word after
// an option that takes a value, the options met on the way (which the parser checks against the
// command once it is known), and the first thing wrong, in the operator's language.
#ifndef QUNGUAN_TOOL_COMMAND_LINE_H_
#define QUNGUAN_TOOL_COMMAND_LINE_H_

#include <string>
#include <utility>
#include <vector>

#include "tool/messages.h"

namespace hostsim {

class CommandLine {
 public:
  // argv[0], the program, is passed over. The first problem goes into `error`, which the
  // parser's options hold; it must outlive the walk.
  CommandLine(int argc, char** argv, std::string& error)
      : argc_(argc), argv_(argv), error_(error) {}

  // The next word into `word`; false at the end.
  bool next(std::string& word) {
    if (at_ + 1 >= argc_) return false;
    word = argv_[++at_];
    return true;
  }

  // The word after `option`, just read, into `into`; when `option` is the last word, `into` is
  // kept and the missing value is the error.
  void value(const std::string& option, std::string& into) {
    if (!next(into)) fail(say(Msg::kMissingValue, {option}));
  }

  // Notes `error` unless an earlier one was noted.
  void fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
  }

  // Notes an option the command must take, in the order met.
  void saw_option(const std::string& option) { options_seen_.push_back(option); }
  const std::vector<std::string>& options_seen() const { return options_seen_; }

  // Reads --home and --module, which every command takes: the folder into `home`, the module's
  // path into `module` (read and passed over when null). False for another word.
  bool home_or_module(const std::string& word, std::string& home, std::string* module) {
    if (word == "--home") {
      value(word, home);
    } else if (word == "--module") {
      std::string ignored;
      value(word, module != nullptr ? *module : ignored);
    } else {
      return false;
    }
    return true;
  }

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
  std::string& error_;
  std::vector<std::string> options_seen_;
};

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_COMMAND_LINE_H_
