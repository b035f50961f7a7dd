#include "tool/host_platform.h"
#include "tool/line_editor.h"

namespace hostsim {
namespace {

// The Windows console edits its input lines itself (cursor keys, F7 and Up for earlier lines)
// and hands over only the finished line.
class ConsoleLines final : public LineEditor {
 public:
  explicit ConsoleLines(bool interactive) : interactive_(interactive) {}
  bool read(const std::string& prompt, std::string& line) override {
    if (interactive_) write_out(prompt);
    return read_line(line);
  }

 private:
  bool interactive_;
};

}  // namespace

std::unique_ptr<LineEditor> LineEditor::open(bool interactive) {
  return std::make_unique<ConsoleLines>(interactive);
}

}  // namespace hostsim
