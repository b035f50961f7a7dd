#include <editline/readline.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "tool/host_platform.h"
#include "tool/line_editor.h"

namespace hostsim {
namespace {

// libedit's readline interface: line editing, and a history of the session's lines.
class EditedLines final : public LineEditor {
 public:
  EditedLines() {
    // The terminal's text is UTF-8: the editor steps over whole characters only when the
    // character type of the locale says so.
    const char* locale = std::setlocale(LC_CTYPE, "");
    if (locale == nullptr || std::strstr(locale, "UTF-8") == nullptr) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    ::using_history();
  }
  ~EditedLines() override { ::clear_history(); }

  bool read(const std::string& prompt, std::string& line) override {
    char* read = ::readline(prompt.c_str());
    if (read == nullptr) return false;
    line = read;
    std::free(read);  // allocated by the library with malloc
    if (!line.empty()) ::add_history(line.c_str());
    return true;
  }
};

class PipedLines final : public LineEditor {
 public:
  bool read(const std::string&, std::string& line) override { return read_line(line); }
};

}  // namespace

std::unique_ptr<LineEditor> LineEditor::open(bool interactive) {
  if (interactive) return std::make_unique<EditedLines>();
  return std::make_unique<PipedLines>();
}

}  // namespace hostsim
