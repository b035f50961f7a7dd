// A group chat for the stand-in hosts to play through the module: the hand-written settings the
// operator puts into 群管.ini first, the messages in order, and the keys to read back at the end.
// Texts are GBK (the sources are compiled with -fexec-charset=GBK).
#ifndef QUNGUAN_TOOL_CHAT_H_
#define QUNGUAN_TOOL_CHAT_H_

#include <cstddef>

namespace hostsim {

struct StoreEntry {
  const char* section;
  const char* key;
  const char* value;
};

struct ChatMessage {
  const char* group;
  const char* member;
  const char* content;
};

struct Chat {
  const StoreEntry* seed;  // written before the module is loaded
  std::size_t seed_count;
  const ChatMessage* messages;
  std::size_t message_count;
  const StoreEntry* read_back;  // keys read back after the chat (value unused)
  std::size_t read_back_count;
};

// A chat through every command: warnings, a removal at the third offence, the whitelist, the
// clear-warnings command, keyword and whitelist administration with their refusals.
const Chat& demo_chat();

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_CHAT_H_
