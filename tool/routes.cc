/*
 * Parses a module's command description into routes and picks the route for each group message.
 * from_description splits the text into lines and gathers them into blocks at each separator line.
 * It keeps only blocks long enough to hold an export name. route matches a message against these
 * routes in description order. describe_commands parses the same text to list the commands for the
 * operator.
 */
#include "tool/routes.h"

#include "tool/host_platform.h"
#include "tool/messages.h"

namespace hostsim {
namespace {

constexpr std::string_view kBlockSeparator = "-----";
// 0-based indices into a block; the header counts lines from 1.
constexpr std::size_t kCommandWordLine = 4;  // 0-based block lines
constexpr std::size_t kExportNameLine = 7;
constexpr std::size_t kTitleLine = 0;
constexpr std::size_t kPatternLine = 5;

// The lines of the text, each without its line end (CR LF or LF).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A CR before the LF is dropped, so CR LF and LF line ends give the same lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Text after the last LF is still a line; a final LF adds no empty line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

Routes Routes::from_description(std::string_view description) {
  Routes routes;
  std::vector<std::string_view> block;
  auto close_block = [&] {
    // Index 7 must exist, so a block needs at least eight lines; shorter blocks are dropped.
    if (block.size() > kExportNameLine) {
      routes.routes_.push_back(
          Route{std::string(block[kCommandWordLine]), std::string(block[kExportNameLine]),
                std::string(block[kTitleLine]), std::string(block[kPatternLine])});
    }
    block.clear();
  };
  for (std::string_view line : lines_of(description)) {
    if (line == kBlockSeparator) {
      close_block();
    } else {
      block.push_back(line);
    }
  }
  // The last block has no separator after it, so it is closed here.
  close_block();
  return routes;
}

std::string describe_commands(std::string_view description) {
  const Routes routes = Routes::from_description(description);
  std::string out = say(Msg::kDescribeHeading, {std::to_string(routes.all().size())});
  for (const Route& route : routes.all()) {
    out += say(Msg::kDescribeCommand, {gbk_to_utf8(route.title)});
    out += route.command_word.empty()
               ? say(Msg::kDescribeEveryMessage)
               : say(Msg::kDescribeCommandWord, {gbk_to_utf8(route.command_word)});
    if (!route.pattern.empty()) out += say(Msg::kDescribePattern, {gbk_to_utf8(route.pattern)});
    out += say(Msg::kDescribeExport, {gbk_to_utf8(route.export_name)});
  }
  return out;
}

RoutedMessage Routes::route(std::string_view message) const {
  // First pass: command words in description order. An earlier block wins even when a later,
  // longer word also matches.
  for (const Route& route : routes_) {
    if (!route.command_word.empty() &&
        message.substr(0, route.command_word.size()) == route.command_word) {
      return RoutedMessage{&route, std::string(message.substr(route.command_word.size()))};
    }
  }
  // Second pass: the first block without a command word takes the whole message. When no such
  // block exists, the route is null.
  for (const Route& route : routes_) {
    if (route.command_word.empty()) return RoutedMessage{&route, std::string(message)};
  }
  return RoutedMessage{nullptr, std::string(message)};
}

}  // namespace hostsim
