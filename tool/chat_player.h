// Plays a chat through the module the way a host does and writes a transcript: each message,
// the reply (with "[name]" filled in as the host would), every removal the module asked the host
// for, and at the end the stored values. The transcript is GBK, one event per line, so the same
// chat played through the Linux shared object and through the Windows DLL can be compared.
#ifndef QUNGUAN_TOOL_CHAT_PLAYER_H_
#define QUNGUAN_TOOL_CHAT_PLAYER_H_

#include <string>

#include "tool/chat.h"

namespace hostsim {

// How a host reaches the loaded module's three command exports.
class CommandExports {
 public:
  virtual ~CommandExports() = default;
  // Calls the export with the given GBK name as the host does: content, an unused text, group,
  // member, an unused text. Returns the reply ("" for none).
  virtual std::string call(const char* export_name, const char* content, const char* group,
                           const char* member) = 0;
};

// What the host's API library recorded: one "group member" line per removal.
class RemovalLog {
 public:
  virtual ~RemovalLog() = default;
  // The lines recorded since the last call.
  virtual std::string take_new_lines() = 0;
};

// The removals the stand-in host API library appended to a file, one line each.
class FileRemovalLog final : public RemovalLog {
 public:
  explicit FileRemovalLog(std::string path) : path_(std::move(path)) {}
  std::string take_new_lines() override;

 private:
  std::string path_;
  std::size_t seen_ = 0;
};

// Writes the chat's hand-written settings into the store file at `store_path`, as the operator
// does before the host loads the module. False when a value could not be written.
bool seed_store(const Chat& chat, const std::string& store_path);

// Routes each message as the host does by its command word ("#关键字" to keyword administration,
// "白名单" to whitelist administration, anything else to the keyword monitor) and returns the
// transcript, ending with the values read back from the store file at `store_path`.
std::string play_chat(const Chat& chat, CommandExports& exports, RemovalLog& removals,
                      const std::string& store_path);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_CHAT_PLAYER_H_
