/*
 * Binds the host's kick function lazily and keeps it in one shared record.
 * BoundHostApi::kick_group loads the host library and looks up the function on its first call,
 * then reuses the bound pointer on every later call. release_host_function closes the library and
 * clears the record, so the next kick_group binds again and searches the places anew. A missing
 * library or function ends the process through fatal_error instead of returning.
 */
#include <string>

#include "host/dynamic_library.h"
#include "host/host_api.h"
#include "plugin/fatal_error.h"
#include "plugin/module.h"
#include "plugin/module_paths.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

constexpr const char* kKickFunctionName = "api_kick_group";

struct Binding {
  LibraryHandle library = nullptr;
  KickFunction function = nullptr;
};

Binding& binding() {
  static Binding bound;
  return bound;
}

// Tries the host program's directory, the module's own directory, then the system's search.
LibraryHandle load_host_library() {
  // The separator is added only after host_program_dir, so that directory is expected without a
  // trailing separator, while module_dir is expected to end in one.
  const GbkText separator(1, kPathSeparator);
  const GbkText places[] = {
      txt_join({host_program_dir(), separator, kHostLibraryName}),
      txt_join({module_dir(), kHostLibraryName}),
      make_text(kHostLibraryName),
  };
  for (const GbkText& place : places) {
    if (LibraryHandle library = library_load(place)) return library;
  }
  return nullptr;
}

void bind_host_function() {
  Binding& bound = binding();
  bound.library = load_host_library();
  // Only the first library that loads is searched for the function; a later place is not tried
  // when that library lacks it.
  if (bound.library != nullptr) bound.function = library_symbol(bound.library, kKickFunctionName);
  // Reached both when no library loaded and when the symbol is missing; a loaded library is
  // released before the process ends.
  if (bound.function == nullptr) {
    if (bound.library != nullptr) library_release(bound.library);
    bound.library = nullptr;
    std::string message = "无法找到指定DLL库文件“";
    message += kHostLibraryName;
    message += "”中的输出命令“";
    message += kKickFunctionName;
    message += "”";
    fatal_error(message, kFatalNoCode);
  }
}

class BoundHostApi final : public HostApi {
 public:
  void kick_group(const GbkText& group, const GbkText& member) override {
    // A null function means nothing is bound yet: either this is the first call or
    // release_host_function ran since the last one.
    if (binding().function == nullptr) bind_host_function();
    call_kick_function(binding().function, group.c_str(), member.c_str());
  }
};

}  // namespace

HostApi& host_api() {
  static BoundHostApi api;
  return api;
}

void release_host_function() {
  Binding& bound = binding();
  if (bound.library != nullptr) library_release(bound.library);
  // The whole record is reset, not just the library, so the next kick_group binds again.
  bound = Binding{};
}

}  // namespace qunguan
