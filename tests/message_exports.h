// The module's three message exports, loaded as a host loads them, for the tests that run a
// table of chat messages through the real shared object: a host home in a temporary folder with
// the stand-in host library (its removals logged to kicks.txt there) and a 群管.ini holding the
// table's seed rows, then the module loaded with QUNGUAN_HOME pointing at the home. Each message
// goes to the export a host routes it to by its command word.
//
// The including test defines QUNGUAN_MODULE (the shared object) and FAKE_CQAPI_DIR (the folder
// of the stand-in libcqapi.so).
#ifndef QUNGUAN_TESTS_MESSAGE_EXPORTS_H_
#define QUNGUAN_TESTS_MESSAGE_EXPORTS_H_

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "text/gbk_text.h"
#include "utility/module_paths.h"

namespace message_exports {

using Command = const char* (*)(const char*, const char*, const char*, const char*, const char*);

class MessageExports {
 public:
  MessageExports() = default;
  ~MessageExports() {
    unload();
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }
  MessageExports(const MessageExports&) = delete;
  MessageExports& operator=(const MessageExports&) = delete;

  // Makes the home `name`_<pid> with the seed rows (each with section, key and value) and loads
  // the module there. Call it under ASSERT_NO_FATAL_FAILURE: a seed row that cannot be written,
  // a module that does not load or lacks an export ends the test.
  template <class Rows>
  void load(const std::string& name, const Rows& seed) {
    namespace fs = std::filesystem;
    home_ = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    fs::copy_file(FAKE_CQAPI_DIR "/libcqapi.so", home_ / "libcqapi.so");
    store_ = qunguan::make_text(store_path().string());
    for (const auto& e : seed) {
      ASSERT_TRUE(qunguan::profile_write(store_, e.section, e.key, e.value));
    }
    ::setenv("QUNGUAN_HOME", home_.c_str(), 1);
    ::setenv("CQAPI_LOG", kicks_path().c_str(), 1);
    module_ = ::dlopen(QUNGUAN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    monitor_ = reinterpret_cast<Command>(::dlsym(module_, QUNGUAN_NAME_KEYWORD_MONITOR));
    keywords_ = reinterpret_cast<Command>(::dlsym(module_, QUNGUAN_NAME_KEYWORD_ADMIN));
    whitelist_ = reinterpret_cast<Command>(::dlsym(module_, QUNGUAN_NAME_WHITELIST_ADMIN));
    ASSERT_NE(monitor_, nullptr);
    ASSERT_NE(keywords_, nullptr);
    ASSERT_NE(whitelist_, nullptr);
  }

  // Sends `content` from `member` in `group` to the keyword monitor (an empty `word`), to the
  // keyword command (`word` equal to `keyword_word`) or else to the whitelist command; gives the
  // reply ("" for none).
  std::string send(const std::string& word, const std::string& keyword_word,
                   const std::string& content, const std::string& group,
                   const std::string& member) const {
    const Command command = word.empty() ? monitor_ : word == keyword_word ? keywords_ : whitelist_;
    const char* reply = command(content.c_str(), nullptr, group.c_str(), member.c_str(), nullptr);
    return reply == nullptr ? "" : reply;
  }

  // Unloads the module, which ends its work on the store.
  void unload() {
    if (module_ != nullptr) ::dlclose(module_);
    module_ = nullptr;
  }

  const qunguan::GbkText& store() const { return store_; }
  std::filesystem::path store_path() const { return home_ / qunguan::kStoreFileName; }
  // The removals the stand-in host library was asked for, one a line.
  std::filesystem::path kicks_path() const { return home_ / "kicks.txt"; }

 private:
  std::filesystem::path home_;
  qunguan::GbkText store_;
  void* module_ = nullptr;
  Command monitor_ = nullptr;
  Command keywords_ = nullptr;
  Command whitelist_ = nullptr;
};

}  // namespace message_exports

#endif  // QUNGUAN_TESTS_MESSAGE_EXPORTS_H_
