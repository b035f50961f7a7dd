// A small stand-in for the QQ robot host on Linux: it loads libqunguan.so the way the host loads
// the DLL and talks to it only through the exported names.
//   qunguan_host describe MODULE       print the description text the module offers the host
//   qunguan_host demo MODULE DIR       play the demo chat in DIR (its 群管.ini), readable
//   qunguan_host play MODULE DIR OUT   play the demo chat in DIR, GBK transcript to OUT
// DIR is the host's home: the store lies there, and the stand-in host API library is copied
// there beside it.
#include <dlfcn.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim/chat.h"
#include "hostsim/chat_player.h"
#include "moderation/profile_store.h"
#include "plugin/export_abi.h"
#include "plugin/module_paths.h"

namespace {

namespace fs = std::filesystem;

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

class LoadedModule final : public hostsim::CommandExports {
 public:
  explicit LoadedModule(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedModule() override {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  void* find(const char* name) const { return ::dlsym(handle_, name); }

  std::string call(const char* export_name, const char* content, const char* group,
                   const char* member) override {
    using Command =
        const char* (*)(const char*, const char*, const char*, const char*, const char*);
    auto command = reinterpret_cast<Command>(find(export_name));
    if (command == nullptr) return "<missing export>";
    const char* reply = command(content, "", group, member, "");
    return reply == nullptr ? "" : reply;
  }

 private:
  void* handle_;
};

int describe(const char* module_path) {
  LoadedModule module(module_path);
  if (!module.loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", module_path, ::dlerror());
    return 1;
  }
  using Info = const char* (*)();
  auto info = reinterpret_cast<Info>(module.find(QUNGUAN_NAME_INFO));
  if (info == nullptr) {
    std::fprintf(stderr, "%s has no export 'info'\n", module_path);
    return 1;
  }
  const char* description = info();
  std::fputs(to_utf8(description == nullptr ? "" : description).c_str(), stdout);
  return 0;
}

// Plays the demo chat with `dir` as the host's home and returns the GBK transcript.
bool play(const char* module_path, const fs::path& dir, std::string& transcript) {
  std::error_code error;
  fs::create_directories(dir, error);
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  fs::copy_file(exe_dir / "libcqapi.so", dir / "libcqapi.so", fs::copy_options::overwrite_existing,
                error);
  if (error) {
    std::fprintf(stderr, "cannot place libcqapi.so in %s: %s\n", dir.c_str(),
                 error.message().c_str());
    return false;
  }
  const std::string store_path = (dir / qunguan::kStoreFileName).string();
  const std::string log = (dir / "cqapi_calls.txt").string();
  fs::remove(store_path, error);
  fs::remove(log, error);
  const hostsim::Chat& chat = hostsim::demo_chat();
  if (!hostsim::seed_store(chat, store_path)) {
    std::fprintf(stderr, "cannot write %s\n", store_path.c_str());
    return false;
  }
  ::setenv("QUNGUAN_HOME", dir.c_str(), 1);
  ::setenv("CQAPI_LOG", log.c_str(), 1);
  LoadedModule module(module_path);
  if (!module.loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", module_path, ::dlerror());
    return false;
  }
  hostsim::FileRemovalLog removals(log);
  transcript = hostsim::play_chat(chat, module, removals, store_path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "describe" && argc == 3) return describe(argv[2]);
  std::string transcript;
  if (mode == "demo" && argc == 4) {
    if (!play(argv[2], argv[3], transcript)) return 1;
    std::fputs(to_utf8(transcript).c_str(), stdout);
    return 0;
  }
  if (mode == "play" && argc == 5) {
    if (!play(argv[2], argv[3], transcript)) return 1;
    std::ofstream(argv[4], std::ios::binary) << transcript;
    return 0;
  }
  std::fprintf(stderr,
               "usage: qunguan_host describe MODULE | demo MODULE DIR | play MODULE DIR OUT\n");
  return 2;
}
