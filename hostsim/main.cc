// A small stand-in for the QQ robot host on Linux: it loads libqunguan.so the way the host loads
// the DLL and talks to it through the exported names. For now it prints the description text
// through which the host learns the module's commands.
#include <dlfcn.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "plugin/export_abi.h"

namespace {

// The GBK text converted to UTF-8 for the terminal.
std::string to_utf8(const std::string& gbk) {
  iconv_t convert = ::iconv_open("UTF-8", "GBK");
  if (convert == reinterpret_cast<iconv_t>(-1)) return gbk;
  std::string out(gbk.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(gbk.data());
  std::size_t in_left = gbk.size();
  char* to = out.data();
  std::size_t to_left = out.size();
  ::iconv(convert, &in, &in_left, &to, &to_left);
  ::iconv_close(convert);
  out.resize(out.size() - to_left);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* module_path = argc > 1 ? argv[1] : "./libqunguan.so";
  void* module = ::dlopen(module_path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", module_path, ::dlerror());
    return 1;
  }
  using Info = const char* (*)();
  auto info = reinterpret_cast<Info>(::dlsym(module, QUNGUAN_NAME_INFO));
  if (info == nullptr) {
    std::fprintf(stderr, "%s has no export 'info'\n", module_path);
    return 1;
  }
  const char* description = info();
  std::fputs(to_utf8(description == nullptr ? "" : description).c_str(), stdout);
  ::dlclose(module);
  return 0;
}
