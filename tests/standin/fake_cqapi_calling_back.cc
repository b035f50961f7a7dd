// A stand-in for the host's API library whose api_kick_group calls back into the module on the
// same thread, as a host may while it handles the removal: it adds the keyword "回调" to the
// group through the module's keyword export (the module named by CQAPI_CALL_BACK_MODULE, already
// loaded) and appends the reply as a line to the file named by CQAPI_LOG.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "base/export_abi.h"

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

extern "C" __attribute__((visibility("default"))) int api_kick_group(const char* group,
                                                                     const char* /*member*/) {
  const char* module_path = std::getenv("CQAPI_CALL_BACK_MODULE");
  const char* log = std::getenv("CQAPI_LOG");
  if (module_path == nullptr || log == nullptr) return 0;
  void* module = ::dlopen(module_path, RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return 0;
  auto keyword_admin = reinterpret_cast<Command>(::dlsym(module, QUNGUAN_NAME_KEYWORD_ADMIN));
  const char* reply = keyword_admin == nullptr ? "<missing export>"
                                               : keyword_admin("+回调", "", group, "10001", "");
  if (std::FILE* file = std::fopen(log, "ab")) {
    std::fprintf(file, "%s\n", reply == nullptr ? "" : reply);
    std::fclose(file);
  }
  ::dlclose(module);
  return 1;
}
