// The profile (INI) store: the platform seam through which the module keeps its settings and
// lists in INI files. On Windows the Windows profile API (WritePrivateProfileStringA and its kin)
// writes them, and the module reads its copy of them as the profile API would; elsewhere it is the
// module's own reader and writer (see IniDocument), which follows its rules:
//  - section and key names match without regard to the case of ASCII letters, blanks around
//    names and values do not count, the first matching section and key win;
//  - a value wrapped in a pair of matching quotes (" or ') reads without them;
//  - a write changes one line of the file (or adds lines) and leaves the others as they were.
// Names and values are handed over as C strings, so each ends at its first NUL byte. A value is
// written as given: one holding a line break does not read back as written, so callers that
// store text typed by users take line breaks out first.
#ifndef QUNGUAN_STORE_PROFILE_STORE_H_
#define QUNGUAN_STORE_PROFILE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

// The longest value a read returns, in bytes; longer values come back cut to this many bytes.
inline constexpr std::size_t kProfileValueLimit = 10239;

// The profile store for one load of the module. It keeps what it learnt of the files it
// reads, and watches them for external edits, changes by another process (see
// profile_store_posix.cc and profile_store_win32.cc). One object lives from module_start to
// module_end and is handed to each FileStore. Its reads and writes may come from several threads:
// each takes the object's lock.
class ProfileFiles {
 public:
  ProfileFiles();
  ~ProfileFiles();
  ProfileFiles(const ProfileFiles&) = delete;
  ProfileFiles& operator=(const ProfileFiles&) = delete;

  // Whether a read looks again at the file for external edits.
  enum class Look {
    kAgain,       // the file as it is now
    kAsLastSeen,  // the file as the last read or write of it in this process found it, if any:
                  // for reads that follow one that looked again within one short operation,
                  // which then need no system call
  };

  // The value under `key` in `section` of the INI file at `path`; the empty text when the
  // file, the section or the key does not exist. Cut to kProfileValueLimit bytes.
  GbkText read(const GbkText& path, std::string_view section, std::string_view key,
               Look look = Look::kAgain);

  // The values of `count` keys of one section, each as read() gives it: values[i] for keys[i].
  // One look at the file (as `look` says) and one lookup of the section serve them all.
  void read_each(const GbkText& path, std::string_view section, const std::string_view* keys,
                 GbkText* values, std::size_t count, Look look = Look::kAgain);

  // Stores `value` under `key` in `section`, creating file, section or key as needed. Returns
  // whether the value reached the file.
  bool write(const GbkText& path, std::string_view section, std::string_view key,
             std::string_view value);

  // Stores several keys of one section in one save: the file is replaced once, so a crash
  // leaves either all of them or none. Returns whether they reached the file.
  struct KeyValue {
    std::string_view key;
    std::string_view value;
  };
  bool write(const GbkText& path, std::string_view section, std::initializer_list<KeyValue> pairs);

  // What is at `path` now: a file that can be read (or of which a copy of the same version is
  // kept), nothing, or something that cannot serve as a profile file (a folder, a file that
  // cannot be read).
  enum class Found { kFile, kMissing, kUnusable };
  Found find_file(const GbkText& path);

  // Whether a write of `key` in `section` of the file at `path` is refused because it would lose
  // bytes that a person wrote after a NUL: on Windows, where the profile API writes the whole file
  // again with each line cut at its first NUL, any NUL in the file refuses every write. Never on
  // POSIX systems, where a write keeps those bytes.
  bool write_would_lose_bytes(const GbkText& path, std::string_view section, std::string_view key);

 private:
  class State;
  std::unique_ptr<State> state_;
};

// Removes the temporary files that writes of the store at `store_path` left when their process
// died in the middle of a write: beside the store, and on POSIX systems, where a store that is
// a symbolic link stays one and the file it leads to is replaced, beside that file. The
// temporary file of a write still under way is left alone. Called when the module starts.
void remove_stale_temporary_files(const GbkText& store_path);

// How many times this process has read the bytes of a profile file into a cached copy: what
// tests and benchmarks look at to tell whether a read was answered from the copy alone.
std::uint64_t profile_file_loads();

// One read or write with a ProfileFiles of its own, for tools and tests that touch a file once.
GbkText profile_read(const GbkText& path, std::string_view section, std::string_view key);
bool profile_write(const GbkText& path, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_PROFILE_STORE_H_
