// Walks a command line's words for the tool's option parsers: each word in turn, and the word
// after an option that takes a value.
#ifndef QUNGUAN_TOOL_COMMAND_LINE_H_
#define QUNGUAN_TOOL_COMMAND_LINE_H_

#include <string>

class CommandLine {
 public:
  // argv[0], the program, is passed over.
  CommandLine(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // The next word into `word`; false at the end.
  bool next(std::string& word) {
    if (at_ + 1 >= argc_) return false;
    word = argv_[++at_];
    return true;
  }

  // The word after the option just read, into `into`; false, and `into` kept, when the option
  // is the last word.
  bool value(std::string& into) { return next(into); }

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
};

#endif  // QUNGUAN_TOOL_COMMAND_LINE_H_
