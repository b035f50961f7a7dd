#include <dlfcn.h>
#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "base/export_abi.h"
#include "tool/home_check.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "tool/module_clock.h"
#include "tool/store_write_back.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;

// The stand-in host API library lies in this folder beside the program, not beside the module:
// the module's own folder is one of the places it looks for the host's library.
constexpr const char* kStandInPath = "/qunguan-host-cqapi/libcqapi.so";

// Converts with iconv; `lenient` turns unconvertible bytes into "?" instead of failing.
std::optional<std::string> convert(const char* to, const char* from, std::string_view text,
                                   bool lenient) {
  iconv_t cd = ::iconv_open(to, from);
  // iconv_open returns (iconv_t)-1 when it cannot convert between the two encodings, and then
  // nothing is returned even for lenient callers.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  bool ok = true;
  while (in_left > 0) {
    char* to_ptr = buffer;
    std::size_t to_left = sizeof buffer;
    // iconv advances `in`, `in_left` and `to_ptr` past what it handled, so the buffer size minus
    // to_left is this round's output.
    const std::size_t done = ::iconv(cd, &in, &in_left, &to_ptr, &to_left);
    out.append(buffer, sizeof buffer - to_left);
    // Success or a full buffer (E2BIG) just continues the loop; any other error means bad or
    // incomplete input.
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (!lenient) {
      ok = false;
      break;
    }
    out.push_back('?');  // EILSEQ or EINVAL: skip one byte
    ++in;
    --in_left;
  }
  ::iconv_close(cd);
  // A strict conversion drops whatever was converted before the failure.
  if (!ok) return std::nullopt;
  return out;
}

void write_all(std::FILE* file, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file);
  // Flushed at once so each text is out before the program goes on.
  std::fflush(file);
}

class DlModule final : public ModuleLibrary {
 public:
  explicit DlModule(void* handle) : handle_(handle) {}
  ~DlModule() override { ::dlclose(handle_); }
  // Copying is deleted because two owners would close the same handle twice.
  DlModule(const DlModule&) = delete;
  DlModule& operator=(const DlModule&) = delete;

  bool has(const char* export_name) const override {
    return ::dlsym(handle_, export_name) != nullptr;
  }

  std::string info() override {
    using Info = const char* (*)();
    auto function = reinterpret_cast<Info>(::dlsym(handle_, QUNGUAN_NAME_INFO));
    // A module without "info" gives an empty description rather than a call through null.
    const char* text = function == nullptr ? nullptr : function();
    return text == nullptr ? std::string() : std::string(text);
  }

  std::string command(const char* export_name, const std::string& content, const std::string& group,
                      const std::string& member) override {
    using Command =
        const char* (*)(const char*, const char*, const char*, const char*, const char*);
    auto function = reinterpret_cast<Command>(::dlsym(handle_, export_name));
    if (function == nullptr) return std::string();
    // The two unused texts go in as empty strings, and a null reply counts as no reply.
    const char* reply = function(content.c_str(), "", group.c_str(), member.c_str(), "");
    return reply == nullptr ? std::string() : std::string(reply);
  }

  std::optional<std::string> steer_clock() override { return steer_module_clock(handle_); }

 private:
  void* handle_;
};

// A folder of our own under the system's temporary folder, removed when this goes away.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qunguan-host-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder; on failure path_ stays empty,
    // which host_module checks.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even when the write fell short, and a failing close also counts as failure.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

const char* const kDefaultModuleName = "libqunguan.so";

std::optional<std::string> utf8_to_gbk(std::string_view utf8) {
  return convert("GBK", "UTF-8", utf8, false);
}

std::string gbk_to_utf8(std::string_view gbk) {
  // When iconv cannot be opened at all, the GBK bytes come back unchanged.
  return convert("UTF-8", "GBK", gbk, true).value_or(std::string(gbk));
}

std::string path_to_utf8(const std::string& path) { return path; }

void write_out(std::string_view utf8) { write_all(stdout, utf8); }
void write_err(std::string_view utf8) { write_all(stderr, utf8); }

bool read_line(std::string& utf8) {
  if (!std::getline(std::cin, utf8)) return false;
  // A CR left by a CRLF line end is dropped.
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  return true;
}

bool stdin_is_terminal() { return ::isatty(0) == 1; }
bool stderr_is_terminal() { return ::isatty(2) == 1; }

// On POSIX the locale variables decide the language.
bool system_language_is_chinese() { return false; }

std::string program_dir() {
  std::error_code error;
  // When the link cannot be read, the path is empty and so is the folder.
  return fs::read_symlink("/proc/self/exe", error).parent_path().string();
}

int host_module(const HostRequest& request, int, char**,
                const std::function<int(HostedModule&)>& body) {
  // The removal log always lives in a folder of our own; so does the store when the operator's
  // file must stay untouched.
  TempFolder work;
  if (work.path().empty()) {
    write_err(say(Msg::kCannotMakeTemp));
    return 1;
  }
  std::string home = request.home;
  std::error_code error;
  const std::string home_store = (fs::path(home) / qunguan::kStoreFileName).string();
  // Without kept changes the home becomes the temporary folder. It holds the seed if given, else a
  // copy of home's file if one exists, else no store.
  if (!request.keep_changes) {
    home = work.path();
    const std::string copy = (fs::path(home) / qunguan::kStoreFileName).string();
    if (request.seed) {
      if (!write_file(copy, *request.seed)) {
        write_err(say(Msg::kCannotWrite, {copy}));
        return 1;
      }
    } else if (fs::exists(home_store, error)) {
      fs::copy_file(home_store, copy, error);
      if (error) {
        write_err(say(Msg::kCannotCopy, {home_store, error.message()}));
        return 1;
      }
    }
  } else if (!fs::is_directory(home, error)) {
    write_err(say(Msg::kNoSuchFolder, {home}));
    return 1;
  }
  if (request.check_home) {
    // This reads the operator's own file even when a seed replaces it; `used` tells the note
    // whether the command works on that file.
    if (const std::optional<std::string> bytes = platform_store_files().read(home_store)) {
      write_err(home_check_note(home_store, *bytes, !request.seed));
    }
  }
  // home_store is the operator's file, so the note speaks of it rather than of the copy.
  if (!request.seed && !fs::exists(home_store, error)) {
    write_err(say(Msg::kNoStoreInHome, {request.home}));
  }
  // Made absolute before it goes into QUNGUAN_HOME, so it does not depend on the module's current
  // folder.
  home = fs::absolute(home, error).string();
  const std::string log = (fs::path(work.path()) / "removals.txt").string();
  ::setenv("QUNGUAN_HOME", home.c_str(), 1);
  ::setenv("CQAPI_LOG", log.c_str(), 1);

  // Loaded first, the stand-in answers the module's search by its bare name (the shared
  // object's soname) unless the home or the module's folder holds a libcqapi.so of its own.
  const std::string stand_in = program_dir() + kStandInPath;
  void* api = ::dlopen(stand_in.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (api == nullptr) {
    write_err(say(Msg::kCannotLoadStandIn, {stand_in, ::dlerror()}));
    return 1;
  }
  // RTLD_LOCAL keeps the module's own symbols out of the global scope.
  void* handle = ::dlopen(request.module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    write_err(say(Msg::kCannotLoadModule, {request.module_path, ::dlerror()}));
    ::dlclose(api);
    return 1;
  }
  int status;
  {
    DlModule module(handle);
    HostedModule hosted{module, (fs::path(home) / qunguan::kStoreFileName).string(), log};
    status = body(hosted);
  }
  ::dlclose(api);
  // On return the temporary folder, removal log included, is removed.
  return status;
}

PathKind path_kind(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // not_found is tested before the error, since a missing path also sets the error.
  if (status.type() == fs::file_type::not_found) return PathKind::kMissing;
  if (error) return PathKind::kUnreadable;
  if (status.type() == fs::file_type::directory) return PathKind::kFolder;
  if (status.type() == fs::file_type::regular) return PathKind::kFile;
  return PathKind::kOther;
}

std::optional<std::string> folder_list_problem(const std::string& path) {
  std::error_code error;
  // Only opening the folder is tried; the iterator is discarded at once.
  fs::directory_iterator(path, error);
  if (!error) return std::nullopt;
  return error.message();
}

}  // namespace hostsim
