/*
 * Loads the host's API library lazily and calls its api_kick_group for each removal. kick_group
 * binds under the mutex on its first call, then makes the call with no lock held. bind tries three
 * places in turn and ends the process when the function cannot be found. release() clears the
 * handle and the function, so the next kick_group binds again.
 */
#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "base/fatal_error.h"
#include "cqapi/dynamic_library.h"
#include "cqapi/host_api.h"
#include "text/primitives.h"
#include "utility/module_paths.h"

namespace qunguan {
namespace {

constexpr const char* kKickFunctionName = "api_kick_group";

}  // namespace

HostBinding::HostBinding(GbkText host_program_dir, GbkText module_dir)
    : host_program_dir_(std::move(host_program_dir)), module_dir_(std::move(module_dir)) {}

HostBinding::~HostBinding() { release(); }

void HostBinding::bind() {
  const GbkText separator(1, kPathSeparator);
  const GbkText places[] = {
      txt_join({host_program_dir_, separator, kHostLibraryName}),
      txt_join({module_dir_, kHostLibraryName}),
      make_text(kHostLibraryName),
  };
  for (const GbkText& place : places) {
    library_ = library_load(place);
    if (library_ != nullptr) break;
  }
  // Only the first library that loaded is searched for the function; a later place is not tried
  // when that library lacks it.
  if (library_ != nullptr) function_ = library_symbol(library_, kKickFunctionName);
  if (function_ == nullptr) {
    // The handle is released before the fatal error, so no half-bound library is kept.
    release();
    std::string message = "无法找到指定DLL库文件“";
    message += kHostLibraryName;
    message += "”中的输出命令“";
    message += kKickFunctionName;
    message += "”";
    fatal_error(message, kFatalNoCode);
  }
}

void HostBinding::kick_group(const GbkText& group, const GbkText& member) {
  KickFunction function = nullptr;
  {
    const std::lock_guard<std::mutex> hold(binding_);
    if (function_ == nullptr) bind();
    function = function_;
  }
  // Called with no lock held: the host may call the module back, on this thread or another.
  if (call_kick_function(function, group.c_str(), member.c_str()) == 0) {
    std::string what = "host API call failed: ";
    what += kKickFunctionName;
    what += "(group ";
    what += group;
    what += ", member ";
    what += member;
    what += ") returned 0";
    report_problem(Problem::kHostCallFailed, what);
  }
}

void HostBinding::release() {
  if (library_ != nullptr) library_release(library_);
  library_ = nullptr;
  function_ = nullptr;
}

}  // namespace qunguan
