// qunguan-host: the operator's stand-in for the QQ robot host. It loads the module the way the
// host does (by path, its exports by their GBK names) so that keyword and administrator lists
// can be tried offline, a day's chat replayed, and a hand-edited 群管.ini checked before the
// module is installed. The terminal and the operator's files are UTF-8; texts cross to the
// module as GBK.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/profile_store.h"
#include "tool/chat.h"
#include "tool/chat_log.h"
#include "tool/chat_player.h"
#include "tool/command_line.h"
#include "tool/demo_files.h"
#include "tool/host_platform.h"
#include "tool/line_editor.h"
#include "tool/list_commands.h"
#include "tool/log_time.h"
#include "tool/messages.h"
#include "tool/module_clock.h"
#include "tool/operator_files.h"
#include "tool/profile_check.h"
#include "tool/record_commands.h"
#include "tool/replay_summary.h"
#include "tool/routes.h"
#include "tool/session.h"
#include "tool/time_limits.h"
#include "tool/tool_options.h"
#include "utility/module_paths.h"

namespace {

using namespace hostsim;

// Texts for the terminal are UTF-8 (u8 literals, or from the message table); plain literals are
// compiled to GBK.

// The file's lines that mean something to the module (no comments, no blank lines), in UTF-8.
std::string show_store(const std::string& store_path) {
  std::string bytes;
  if (read_operator_file(store_path, bytes) != FileRead::kRead) return say(Msg::kNoFile);
  std::istringstream lines(gbk_to_utf8(bytes));
  std::string shown;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    shown += "  " + line + "\n";
  }
  return shown;
}

// The UTF-8 text as a GBK file with CR LF line ends, as a Windows editor saves it.
std::string to_gbk_file(std::string_view utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return utf8_to_gbk(crlf).value_or(std::string());
}

// The 群管.ini in the home folder.
std::string home_store(const Options& options) {
  return options.home + qunguan::kPathSeparator + qunguan::kStoreFileName;
}

// Skipped lines are named one by one up to this many; a count tells the rest.
constexpr std::size_t kSkippedShown = 20;

// Names the skipped lines on standard error, the first few one by one, and what the file's
// encoding suggests.
class SkippedLines {
 public:
  explicit SkippedLines(std::string source) : source_(std::move(source)) {}
  void report(const LogProblem& problem) {
    if (++count_ <= kSkippedShown) {
      write_err(say(Msg::kSkipped, {source_, std::to_string(problem.line), problem.what}));
    }
  }
  void finish(LogEncoding encoding) const {
    if (count_ > kSkippedShown) {
      write_err(say(Msg::kSkippedMore, {source_, std::to_string(count_ - kSkippedShown)}));
    }
    if (encoding == LogEncoding::kGbk) write_err(say(Msg::kLooksGbk, {source_}));
    if (encoding == LogEncoding::kBinary) write_err(say(Msg::kLooksBinary, {source_}));
  }

 private:
  std::string source_;
  std::size_t count_ = 0;
};

// A log without times gives each message a moment this long after the one before: longer than
// the widest flood window (3600 seconds) and the repeat span (10 minutes), so that the module
// finds no flood and no repeat made of messages whose moments nobody knows.
constexpr std::int64_t kUntimedStepMs = 3601 * 1000;

// What a replay came to, and what it could not check.
struct Replayed {
  ReplaySummary summary;
  std::optional<std::string> clock_problem;  // the module's clock could not be steered
  bool time_limits = false;                  // a group of the log has a flood or repeat limit
};

// Sends every message of the log and reports the skipped lines, in the order of the log; prints
// each message and its outcome when `verbose`. With `steer`, the module's monotonic clock reads
// each message's time (module_clock.h); otherwise the messages arrive as they are sent.
Replayed replay_log(HostedModule& hosted, const std::string& source, const ChatLog& log,
                    bool verbose, bool steer) {
  Session session(hosted);
  Replayed replayed;
  ReplaySummary& summary = replayed.summary;
  if (steer) replayed.clock_problem = hosted.module.steer_clock();
  const bool steered = steer && !replayed.clock_problem;
  SkippedLines skipped(source);
  const bool progress = stderr_is_terminal() && log.messages.size() >= 1000;
  auto problem = log.problems.begin();
  auto report_problems_before = [&](int line) {
    for (; problem != log.problems.end() && problem->line < line; ++problem) {
      skipped.report(*problem);
      summary.skipped(*problem);
    }
  };
  // For a log without times, whether a group has a limit that the replay leaves unchecked: read
  // as the hand-written file sets it, before the group's first message, and as the chat's own
  // commands left it, at the end.
  std::set<std::string> groups;
  auto note_limits = [&](const std::string& group) {
    replayed.time_limits = replayed.time_limits || group_has_time_limits(hosted.store_path, group);
  };
  std::size_t done = 0;
  for (const LogMessage& message : log.messages) {
    report_problems_before(message.line);
    if (steered && !log.timed && groups.insert(message.group).second) note_limits(message.group);
    if (steered) {
      set_module_clock(
          message.time_ms.value_or(static_cast<std::int64_t>(done + 1) * kUntimedStepMs));
      // The record notes an offence at the moment the log gives it, not at the replay's.
      if (message.time_ms) set_module_wall_clock(local_seconds_of_log_time(*message.time_ms));
    }
    const Outcome outcome = session.send(message.group, message.member, message.text);
    summary.add(message, outcome);
    if (verbose) {
      write_out(describe_outcome(message.group, message.member, message.text, outcome, true));
    }
    if (++done % 200 == 0 && progress) {
      write_err("\r" +
                say(Msg::kProgress, {std::to_string(done), std::to_string(log.messages.size())}));
    }
  }
  if (steered) {
    set_module_clock(std::nullopt);
    set_module_wall_clock(std::nullopt);
  }
  for (const std::string& group : groups) note_limits(group);
  report_problems_before(std::numeric_limits<int>::max());
  if (progress) write_err("\r" + std::string(60, ' ') + "\r");
  skipped.finish(log.encoding);
  return replayed;
}

int demo(const Options& options, int argc, char** argv) {
  HostRequest request{options.module_path, options.home, false, to_gbk_file(demo_profile_utf8())};
  request.check_home = true;
  return host_module(request, argc, argv, [](HostedModule& hosted) {
    write_out(say(Msg::kDemoStore));
    write_out(show_store(hosted.store_path));
    write_out(say(Msg::kDemoChat));
    const ChatLog log = parse_chat_log(demo_chat_log_utf8());
    // The demo sets no flood or repeat limit: its messages arrive as they are sent.
    write_out(replay_log(hosted, "demo-chat.log", log, true, false).summary.text());
    write_out(say(Msg::kDemoAfter));
    write_out(show_store(hosted.store_path));
    return 0;
  });
}

int replay(const Options& options, int argc, char** argv) {
  const std::string& path = options.arguments[0];
  std::string bytes;
  if (const FileRead read = read_operator_file(path, bytes); read != FileRead::kRead) {
    write_err(file_read_message(read, path));
    return 1;
  }
  const ChatLog log = parse_chat_log(bytes);
  HostRequest request{options.module_path, options.home, !options.dry_run, std::nullopt};
  request.check_home = true;
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    const Replayed replayed =
        replay_log(hosted, path_to_utf8(path), log, options.verbose && !options.json, true);
    // Said before the summary, on standard error beside JSON.
    std::string note;
    if (replayed.clock_problem) {
      note = say(Msg::kClockNotSteered, {*replayed.clock_problem});
    } else if (!log.timed && replayed.time_limits) {
      note = say(Msg::kUntimedChecksOff, {path_to_utf8(path)});
    }
    const ReplaySummary& summary = replayed.summary;
    if (options.json) {
      write_err(note);
      write_out(summary.json());
    } else {
      if (options.dry_run) write_out(say(Msg::kDryRun));
      write_out(note);
      write_out(summary.text());
    }
    return 0;
  });
}

// What a line typed at the chat prompt asks for. Lines beginning with "/" are the tool's own:
// /as QQ, /group N and /quit; "//" sends the rest beginning with one "/". A mistyped one is
// answered and never sent as a message.
int chat(const Options& options, int argc, char** argv) {
  HostRequest request{options.module_path, options.home, true, std::nullopt};
  request.check_home = true;
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    Session session(hosted);
    std::string group = options.group;
    std::string member = options.member;
    const bool interactive = stdin_is_terminal();
    if (interactive) write_out(say(Msg::kChatGreeting, {member, group}));
    const std::unique_ptr<LineEditor> input = LineEditor::open(interactive);
    std::string line;
    int number = 0;
    while (input->read(group + " " + member + "> ", line)) {
      ++number;
      const std::string where = std::to_string(number);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (has_control_bytes(line)) {
        write_err(say(Msg::kChatControlBytes, {where}));
        continue;
      }
      if (line[0] == '/' && line.rfind("//", 0) != 0) {
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "/quit" || word == "/exit") {
          if (value.empty()) break;
          write_err(say(Msg::kChatBadQuit, {where}));
        } else if (word == "/as" || word == "/group") {
          if (!is_number(value)) {
            write_err(word == "/group" ? say(Msg::kChatBadGroup, {where})
                                       : say(Msg::kChatBadSwitch, {where, word}));
            continue;
          }
          (word == "/as" ? member : group) = value;
          if (!interactive) write_out(say(Msg::kChatNow, {member, group}));
        } else {
          write_err(say(Msg::kChatUnknownSlash, {where, word}));
        }
        continue;
      }
      if (line.rfind("//", 0) == 0) line.erase(0, 1);
      std::string text;
      std::string problem;
      bool replaced = false;
      if (!line_to_gbk(line, text, replaced, problem)) {
        write_err(say(Msg::kChatSkipped, {where, problem}));
        continue;
      }
      if (replaced) write_err(say(Msg::kChatReplaced, {where}));
      const Outcome outcome = session.send(group, member, text);
      write_out(describe_outcome(group, member, text, outcome, !interactive));
    }
    if (interactive) write_out("\n");
    return 0;
  });
}

int check(const Options& options) {
  const std::string path = options.arguments.empty() ? home_store(options) : options.arguments[0];
  std::string bytes;
  if (const FileRead read = read_operator_file(path, bytes); read != FileRead::kRead) {
    write_err(file_read_message(read, path));
    return 2;
  }
  const std::vector<Finding> findings = check_profile(bytes);
  write_out(options.json ? findings_json(path_to_utf8(path), findings)
                         : findings_text(path_to_utf8(path), findings));
  // Live state alone (a count, offence times) leaves the configuration sound.
  return has_problems(findings) ? 1 : 0;
}

// Writes the commented starter 群管.ini, in GBK with CR LF, into the home folder; an existing
// file is never replaced.
int init(const Options& options) {
  const std::string path = home_store(options);
  // Through the platform's own file functions: the names are in its narrow encoding (the ANSI
  // code page on Windows), which std::filesystem does not read as such there.
  if (path_kind(options.home) != PathKind::kFolder) {
    write_err(say(Msg::kNoSuchFolder, {path_to_utf8(options.home)}));
    return 2;
  }
  if (path_kind(path) != PathKind::kMissing) {
    write_err(say(Msg::kInitExists, {path_to_utf8(path)}));
    return 1;
  }
  const std::string bytes = to_gbk_file(starter_profile_utf8());
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  file.close();
  if (!file) {
    write_err(say(Msg::kCannotWrite, {path_to_utf8(path)}));
    return 2;
  }
  write_out(say(Msg::kInitWritten, {path_to_utf8(path)}));
  return 0;
}

int describe(const Options& options, int argc, char** argv) {
  // No store is needed to read the description.
  HostRequest request{options.module_path, options.home, false, std::string()};
  return host_module(request, argc, argv, [](HostedModule& hosted) {
    write_out(describe_commands(hosted.module.info()));
    return 0;
  });
}

// The command exports for the chat player.
class PlayerExports final : public CommandExports {
 public:
  explicit PlayerExports(ModuleLibrary& module) : module_(module) {}
  std::string call(const char* export_name, const char* content, const char* group,
                   const char* member) override {
    return module_.command(export_name, content, group, member);
  }

 private:
  ModuleLibrary& module_;
};

// play MODULE DIR OUT: the built-in demo chat of the golden transcript, played with DIR as the
// host's home; the GBK transcript goes to OUT.
int play(int argc, char** argv) {
  HostRequest request{argv[2], argv[3], true, std::nullopt};
  const std::string out = argv[4];
  std::error_code error;
  std::filesystem::create_directories(request.home, error);
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    std::remove(hosted.store_path.c_str());
    const hostsim::Chat& chat = hostsim::demo_chat();
    if (!seed_store(chat, hosted.store_path)) {
      write_err(say(Msg::kCannotWrite, {path_to_utf8(hosted.store_path)}));
      return 1;
    }
    PlayerExports exports(hosted.module);
    FileRemovalLog removals(hosted.removal_log);
    std::ofstream(out, std::ios::binary) << play_chat(chat, exports, removals, hosted.store_path);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  using hostsim::Msg;
  using hostsim::say;
  if (argc == 5 && std::string(argv[1]) == "play") return play(argc, argv);
  if (int status = 0; hostsim::run_record_command(argc, argv, status)) return status;
  if (int status = 0; hostsim::run_list_command(argc, argv, status)) return status;
  const Options options = parse_options(argc, argv);
  if (options.help) {
    hostsim::write_out(say(Msg::kUsage));
    return 0;
  }
  if (!options.error.empty()) {
    hostsim::write_err(say(Msg::kSeeHelp, {options.error}));
    return 2;
  }
  if (options.command == "demo") return demo(options, argc, argv);
  if (options.command == "chat") return chat(options, argc, argv);
  if (options.command == "replay") return replay(options, argc, argv);
  if (options.command == "check") return check(options);
  if (options.command == "init") return init(options);
  return describe(options, argc, argv);
}
