// Bringing home the 群管.ini that the module changed in a folder of its own (qunguan-host.exe runs
// the module beside a copy of the home's file): never over an edit made to the home's file in the
// meantime, never as a half-written file.
#ifndef QUNGUAN_TOOL_STORE_WRITE_BACK_H_
#define QUNGUAN_TOOL_STORE_WRITE_BACK_H_

#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

// The file operations a write-back needs, one implementation per platform
// (store_files_posix.cc, store_files_win32.cc). Paths are as the platform's file functions take
// them.
class StoreFiles {
 public:
  virtual ~StoreFiles() = default;
  // The whole file; nothing when it does not exist or cannot be read.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Makes `bytes` the file's content at once: written to a new file beside it, flushed, then
  // moved over it. A crash leaves the old file or the new one, never a mix.
  virtual bool replace(const std::string& path, std::string_view bytes) = 0;
  // Writes a file that must not exist yet. False when it exists or cannot be written.
  virtual bool create_new(const std::string& path, std::string_view bytes) = 0;
};

// The platform's files.
StoreFiles& platform_store_files();

enum class WriteBackAction {
  kNothing,     // nothing to bring home: the module changed nothing, or the file says it already
  kReplace,     // the home's file is as it was when copied: the result replaces it
  kKeepBeside,  // the home's file changed meanwhile: the result goes into a file beside it
};

// What to do, from the home's file when it was copied (`taken`), now (`now`), and the module's
// result (`result`); nothing stands for no file.
WriteBackAction decide_write_back(const std::optional<std::string>& taken,
                                  const std::optional<std::string>& now,
                                  const std::optional<std::string>& result);

struct WriteBackOutcome {
  WriteBackAction action = WriteBackAction::kNothing;
  bool ok = true;
  std::string kept_path;  // with kKeepBeside: the file that holds the result
  // The home's file could not be replaced (another program holding it, say): the result was
  // kept beside it instead.
  bool replace_failed = false;
};

// Brings `result` home to `home_store` under the store lock that the module takes for its
// writes, deciding by what the file holds under that lock. With kKeepBeside the result goes to
// the first free name of "群管.qunguan-host-N.ini" (N = 1, 2, ...) in the home's folder; the
// home's file is left as it is. A replacement that fails keeps the result beside as well.
WriteBackOutcome write_back(StoreFiles& files, const std::string& home_store,
                            const std::optional<std::string>& taken,
                            const std::optional<std::string>& result);

// What the operator is told of the outcome (UTF-8), "" when there is nothing to say. The paths
// are given in UTF-8.
std::string write_back_message(const WriteBackOutcome& outcome, const std::string& home_store_utf8,
                               const std::string& kept_path_utf8);

// The name of the N-th file beside `home_store` that may keep a result.
//   beside_name("C:\\bot\\群管.ini", 2) == "C:\\bot\\群管.qunguan-host-2.ini".
std::string beside_name(const std::string& home_store, int n);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_STORE_WRITE_BACK_H_
