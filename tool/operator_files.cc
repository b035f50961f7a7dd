#include "tool/operator_files.h"

#include <fstream>

#include "tool/host_platform.h"
#include "tool/messages.h"

namespace hostsim {

FileRead read_operator_file(const std::string& path, std::string& bytes) {
  switch (path_kind(path)) {
    case PathKind::kMissing:
      return FileRead::kMissing;
    case PathKind::kFolder:
      return FileRead::kFolder;
    case PathKind::kOther:
    case PathKind::kUnreadable:
      return FileRead::kUnreadable;
    case PathKind::kFile:
      break;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileRead::kUnreadable;
  // Read in pieces: the size a stream reports is not trusted (a file may change while it is
  // read), and a 群管.ini or a chat log may be megabytes long.
  bytes.clear();
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return in.bad() ? FileRead::kUnreadable : FileRead::kRead;
}

std::string file_read_message(FileRead result, const std::string& path) {
  const std::string name = path_to_utf8(path);
  switch (result) {
    case FileRead::kMissing:
      return say(Msg::kFileMissing, {name});
    case FileRead::kFolder:
      return say(Msg::kFileIsFolder, {name});
    case FileRead::kUnreadable:
    case FileRead::kRead:
      break;
  }
  return say(Msg::kFileUnreadable, {name});
}

}  // namespace hostsim
