// The file services of the moderation record: the platform seam behind its month files.
// record_file_posix.cc uses open(2) with O_APPEND; record_file_win32.cc uses CreateFileA with
// FILE_APPEND_DATA. Either way each append is one write at the file's end, so lines appended by
// two processes never interleave, and nothing is flushed: a crash may lose the last lines.
#ifndef QUNGUAN_RECORD_RECORD_FILE_H_
#define QUNGUAN_RECORD_RECORD_FILE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

// The record's folder name 群管日志 as the file system spells it: GBK bytes for the Windows ANSI
// file functions, UTF-8 bytes on Linux, where file names are UTF-8 by convention.
extern const char* const kRecordFolderName;

// Appends `line` to the file at `folder` + separator + `name`, creating the folder and the file
// as needed; a file that is empty when opened gets `header` in front of the line, in the same
// write. Returns the system's error text on failure, nothing on success.
std::optional<std::string> append_record(const GbkText& folder, std::string_view name,
                                         std::string_view header, std::string_view line);

// The whole file at `folder` + separator + `name`; nothing when it cannot be read (also when it
// does not exist).
std::optional<std::string> read_record(const GbkText& folder, std::string_view name);

// What stands at the record folder's path.
enum class RecordFolderState {
  kAbsent,     // nothing: no line has been written yet
  kFolder,     // a folder (or a link to one)
  kNotFolder,  // a file or anything else that is no folder: no line can be written or read
};
RecordFolderState record_folder_state(const GbkText& folder);

// Hands the file at `folder` + separator + `name` to `chunk` piece by piece (at most 64 KiB
// each, in order), so that a large file is never held whole. Returns false when it cannot be
// read (also when it does not exist); pieces handed over before a read error stand.
bool read_record_chunks(const GbkText& folder, std::string_view name,
                        const std::function<void(std::string_view)>& chunk);

// The names of the plain files in `folder` (no folders); empty when it cannot be listed.
std::vector<std::string> list_record_folder(const GbkText& folder);

// Removes the file `name` in `folder`. Returns the system's error text on failure.
std::optional<std::string> remove_record(const GbkText& folder, std::string_view name);

// Removes `folder` when it is empty. Returns whether it is gone.
bool remove_record_folder(const GbkText& folder);

}  // namespace qunguan

#endif  // QUNGUAN_RECORD_RECORD_FILE_H_
