/*
 * Moves the record a hosted module wrote in its work folder into the home record folder. Month
 * files are appended to home only when keep is set. Every file, and then the folder, is removed
 * either way. Any failed append prints a message and makes the result false.
 */
#include "tool/record_write_back.h"

#include "record/record_file.h"
#include "record/record_line.h"
#include "tool/host_platform.h"
#include "tool/messages.h"
#include "utility/module_paths.h"

namespace hostsim {

bool take_record_back(const std::string& work, const std::string& home, bool keep) {
  const std::string separator(1, qunguan::kPathSeparator);
  const qunguan::GbkText from = qunguan::make_text(work + separator + qunguan::kRecordFolderName);
  const qunguan::GbkText to = qunguan::make_text(home + separator + qunguan::kRecordFolderName);
  bool ok = true;
  for (const std::string& name : qunguan::list_record_folder(from)) {
    std::optional<std::string> bytes = qunguan::read_record(from, name);
    if (keep && bytes && qunguan::record_file_month(name)) {
      // Drops a header at the very start, so home gets no second copy. A file holding only a
      // header appends nothing.
      if (bytes->rfind(qunguan::kRecordHeader, 0) == 0) {
        bytes->erase(0, qunguan::kRecordHeader.size());
      }
      if (!bytes->empty()) {
        if (const std::optional<std::string> failure =
                qunguan::append_record(to, name, qunguan::kRecordHeader, *bytes)) {
          write_err(say(Msg::kRecordWriteBackFailed,
                        {path_to_utf8(std::string(to)) + separator + name, *failure}));
          ok = false;
        }
      }
    }
    qunguan::remove_record(from, name);
  }
  qunguan::remove_record_folder(from);
  return ok;
}

}  // namespace hostsim
