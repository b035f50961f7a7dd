// The chat prompt's line input. On a terminal the operator edits the line as in a shell: cursor
// keys move, earlier lines come back with Up and Down; the escape bytes of those keys never
// reach the line. Piped input is read a line at a time as it comes.
#ifndef QUNGUAN_TOOL_LINE_EDITOR_H_
#define QUNGUAN_TOOL_LINE_EDITOR_H_

#include <memory>
#include <string>

namespace hostsim {

class LineEditor {
 public:
  // `interactive`: standard input is a terminal, so lines are edited there with `prompt`ing.
  static std::unique_ptr<LineEditor> open(bool interactive);
  virtual ~LineEditor() = default;

  // The next line (UTF-8, without its line end) after showing `prompt` on a terminal; false at
  // the end of the input.
  virtual bool read(const std::string& prompt, std::string& line) = 0;
};

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_LINE_EDITOR_H_
