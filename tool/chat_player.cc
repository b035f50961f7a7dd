/*
 * Drives a chat through the module's command exports and records what happened as text. seed_store
 * writes the chat's settings into the store file first. play_chat then routes each message by its
 * leading command word and calls the export. After each call it drains the removal log, so each
 * removal appears under the message that caused it. FileRemovalLog remembers how many bytes of its
 * file it has already returned.
 */
#include "tool/chat_player.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "base/export_abi.h"
#include "store/profile_store.h"
#include "tool/routes.h"

namespace hostsim {
namespace {

struct KnownRoute {
  std::string_view command_word;
  const char* export_name;
};

// The command words the module announces in its description.
const KnownRoute kRoutes[] = {
    {"#关键字", QUNGUAN_NAME_KEYWORD_ADMIN},
    {"白名单", QUNGUAN_NAME_WHITELIST_ADMIN},
};

}  // namespace

std::string FileRemovalLog::take_new_lines() {
  // Only what was added since the last call is read: the log only grows.
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  const std::streamoff size = in.tellg();
  // A file no longer than what was already seen gives nothing, and seen_ stays as it is.
  if (size <= static_cast<std::streamoff>(seen_)) return std::string();
  std::string fresh(static_cast<std::size_t>(size) - seen_, '\0');
  in.seekg(static_cast<std::streamoff>(seen_));
  in.read(fresh.data(), static_cast<std::streamsize>(fresh.size()));
  // gcount trims the buffer to what was actually read, so seen_ grows only by that much.
  fresh.resize(static_cast<std::size_t>(in.gcount()));
  seen_ += fresh.size();
  return fresh;
}

bool seed_store(const Chat& chat, const std::string& store_path) {
  bool written = true;
  for (std::size_t i = 0; i < chat.seed_count; ++i) {
    const StoreEntry& entry = chat.seed[i];
    // profile_write comes before `&&`, so every entry is still written after an earlier one fails.
    written = qunguan::profile_write(qunguan::make_text(store_path), entry.section, entry.key,
                                     entry.value) &&
              written;
  }
  return written;
}

std::string play_chat(const Chat& chat, CommandExports& exports, RemovalLog& removals,
                      const std::string& store_path) {
  std::string transcript;
  for (std::size_t i = 0; i < chat.message_count; ++i) {
    const ChatMessage& message = chat.messages[i];
    std::string_view content = message.content;
    // A message with no known command word goes to the keyword monitor with its content unchanged.
    const char* export_name = QUNGUAN_NAME_KEYWORD_MONITOR;
    for (const KnownRoute& route : kRoutes) {
      // Only the front is compared. The word is stripped before the call, while the transcript
      // still shows the full content.
      if (content.substr(0, route.command_word.size()) == route.command_word) {
        export_name = route.export_name;
        content.remove_prefix(route.command_word.size());
        break;
      }
    }
    transcript +=
        "[" + std::string(message.group) + "] " + message.member + ": " + message.content + "\n";
    const std::string reply =
        exports.call(export_name, std::string(content).c_str(), message.group, message.member);
    if (!reply.empty()) transcript += "  bot: " + fill_name(reply, message.member) + "\n";
    std::string kicked = removals.take_new_lines();
    // A last line without a newline still shows, and a trailing newline adds no empty line.
    for (std::size_t start = 0; start < kicked.size();) {
      std::size_t end = kicked.find('\n', start);
      if (end == std::string::npos) end = kicked.size();
      transcript += "  host removes: " + kicked.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  transcript += "群管.ini afterwards:\n";
  for (std::size_t i = 0; i < chat.read_back_count; ++i) {
    const StoreEntry& entry = chat.read_back[i];
    transcript += "  [" + std::string(entry.section) + "] " + entry.key + "=" +
                  std::string(qunguan::profile_read(qunguan::make_text(store_path), entry.section,
                                                    entry.key)) +
                  "\n";
  }
  return transcript;
}

}  // namespace hostsim
