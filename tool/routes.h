// How a host routes group messages to the module's exports, learnt from the description the
// module offers through "info": blocks of ten lines separated by "-----", where block line 5 is
// the command word (empty for none) and block line 8 the export's name. A message that begins
// with a block's command word goes to that block's export with the rest of the message as
// content; every other message goes to the block without a command word, whole.
#ifndef QUNGUAN_TOOL_ROUTES_H_
#define QUNGUAN_TOOL_ROUTES_H_

#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

struct Route {
  std::string command_word;  // GBK; empty for the block that takes every other message
  std::string export_name;   // GBK
  std::string title;         // GBK, block line 1: the entry's name for people
  std::string pattern;       // GBK, block line 6: what follows the command word
};

struct RoutedMessage {
  const Route* route;   // null when no block takes the message
  std::string content;  // the message without the command word
};

class Routes {
 public:
  // The blocks of a description text (GBK, lines ending in CR LF). Blocks with fewer than eight
  // lines are left out.
  static Routes from_description(std::string_view description);

  const std::vector<Route>& all() const { return routes_; }

  // The block for a message: the first whose command word begins it, else the first block
  // without a command word.
  RoutedMessage route(std::string_view message) const;

 private:
  std::vector<Route> routes_;
};

// The commands of a description text for the operator (UTF-8, in the operator's language): per
// block its name, command word (or that it takes every other message), pattern and export.
std::string describe_commands(std::string_view description);

// A reply as the group sees it: every "[name]" filled in by the host with "@" and the sender's
// number.  fill_name("[name]你好", "30001") == "@30001你好".
inline std::string fill_name(std::string reply, std::string_view member) {
  const std::string name = "@" + std::string(member);
  for (std::size_t at = reply.find("[name]"); at != std::string::npos;
       at = reply.find("[name]", at + name.size())) {
    reply.replace(at, 6, name);
  }
  return reply;
}

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_ROUTES_H_
