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
#include <sstream>
#include <string>
#include <vector>

#include "base/module_paths.h"
#include "hostsim/chat.h"
#include "hostsim/chat_log.h"
#include "hostsim/chat_player.h"
#include "hostsim/command_line.h"
#include "hostsim/demo_files.h"
#include "hostsim/host_platform.h"
#include "hostsim/profile_check.h"
#include "hostsim/record_commands.h"
#include "hostsim/replay_summary.h"
#include "hostsim/session.h"
#include "store/profile_store.h"

namespace {

using namespace hostsim;

// Texts for the terminal are UTF-8 (u8 literals); plain literals are compiled to GBK.
constexpr const char* kUsage =
    u8"usage: qunguan-host [--home DIR] [--module FILE] COMMAND\n"
    u8"  demo                    play the shipped demo (example 群管.ini and chat) in a temporary "
    u8"folder\n"
    u8"  chat [--group N] [--as QQ]\n"
    u8"                          send messages typed or piped in, one a line; /as QQ and /group N\n"
    "                          switch sender and group, /quit ends\n"
    u8"                          administrators' commands: #关键字+/-词, 白名单+/-QQ,\n"
    u8"                          清空警告#QQ#, 查询警告#QQ#, 查看关键字#, 查看白名单#, "
    u8"查看例外词#,\n"
    u8"                          查看链接白名单#, 查看设置#, 设置#名称#值#, 撤销警告#QQ#\n"
    "  replay LOG [--dry-run] [--json]\n"
    "                          send a chat log (group<TAB>member<TAB>text a line) and sum it up;\n"
    "                          --dry-run works on a copy of 群管.ini\n"
    "  check [FILE] [--json]   find what in a 群管.ini (default: the home's) would go wrong;\n"
    "                          exit status 0: nothing found, 1: problems found, 2: unreadable\n"
    "  describe                print the description the module offers the host\n"
    "--home DIR: the folder of 群管.ini (default: the current folder)\n"
    "--module FILE: the module to load (default: the one beside this program)\n";

// Everything parse gathers from the command line; ok turns false on an unknown option or an option
// missing its value, and main then prints the usage.
struct Options {
  std::string command;
  std::vector<std::string> arguments;
  std::string home = ".";
  std::string module_path;
  // Defaults for chat: the group and sender used until --group or --as, or the /group and /as
  // lines, change them.
  std::string group = "20001";
  std::string member = "10001";
  bool dry_run = false;
  bool json = false;
  bool ok = true;
};

// Options may come before or after the command word. The first word that is no option is the
// command and later ones are its arguments, e.g. "replay day.log --json" gives command replay,
// arguments {day.log} and json true.
Options parse(int argc, char** argv) {
  Options options;
  options.module_path = program_dir() + qunguan::kPathSeparator + kDefaultModuleName;
  CommandLine words(argc, argv);
  auto value = [&](std::string& into) {
    if (!words.value(into)) options.ok = false;
  };
  std::string arg;
  while (words.next(arg)) {
    if (arg == "--home") {
      value(options.home);
    } else if (arg == "--module") {
      value(options.module_path);
    } else if (arg == "--group") {
      value(options.group);
    } else if (arg == "--as") {
      value(options.member);
    } else if (arg == "--dry-run") {
      options.dry_run = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      options.ok = false;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.arguments.push_back(arg);
    }
  }
  return options;
}

// Opens at the end so tellg gives the size, then reads from the start; a failed tellg of -1 is
// clamped to an empty string.
bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // Read in one piece into a string of the file's size: a 群管.ini may be megabytes long.
  bytes.assign(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // If fewer bytes arrive than tellg promised, gcount trims the string to what was read; only a
  // bad stream counts as failure, not an early end of file.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

// The file's lines that mean something to the module (no comments, no blank lines), in UTF-8.
std::string show_store(const std::string& store_path) {
  std::string bytes;
  if (!read_file(store_path, bytes)) return "  (no file)\n";
  std::istringstream lines(gbk_to_utf8(bytes));
  std::string shown;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines starting with ';' are skipped as comments; the CR is dropped first, so a CR LF blank
    // line counts as blank.
    if (line.empty() || line[0] == ';') continue;
    shown += "  " + line + "\n";
  }
  return shown;
}

// The UTF-8 text as a GBK file with CR LF line ends, as a Windows editor saves it.
std::string to_gbk_file(std::string_view utf8) {
  // A CR goes before each LF, e.g. "a\nb" becomes "a\r\nb".
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // A text that utf8_to_gbk cannot convert becomes an empty string.
  return utf8_to_gbk(crlf).value_or(std::string());
}

// The 群管.ini in the home folder.
std::string home_store(const Options& options) {
  return options.home + qunguan::kPathSeparator + qunguan::kStoreFileName;
}

void report_skipped(const std::string& source, const LogProblem& problem) {
  write_err(source + ":" + std::to_string(problem.line) + ": skipped: " + problem.what + "\n");
}

// Sends every message of the log and reports every skipped line, in the order of the log;
// prints each outcome unless `quiet`; returns the summary.
ReplaySummary replay_log(HostedModule& hosted, const std::string& source, const ChatLog& log,
                         bool quiet) {
  Session session(hosted);
  ReplaySummary summary;
  // Progress goes to stderr only when stderr is a terminal and the log has at least 1000 messages,
  // and it updates every 200, so piped runs and short logs stay quiet.
  const bool progress = stderr_is_terminal() && log.messages.size() >= 1000;
  auto problem = log.problems.begin();
  // The problem iterator walks the log's problems once alongside the messages, so with problems
  // ordered by line, each skipped line is reported just before the first message after it.
  auto report_problems_before = [&](int line) {
    for (; problem != log.problems.end() && problem->line < line; ++problem) {
      report_skipped(source, *problem);
      summary.skipped(*problem);
    }
  };
  std::size_t done = 0;
  for (const LogMessage& message : log.messages) {
    report_problems_before(message.line);
    const Outcome outcome = session.send(message.group, message.member, message.text);
    summary.add(message, outcome);
    if (!quiet) {
      write_out(describe_outcome(message.group, message.member, message.text, outcome, true));
    }
    if (progress && ++done % 200 == 0) {
      write_err("\rreplayed " + std::to_string(done) + " of " +
                std::to_string(log.messages.size()) + " messages");
    }
  }
  // INT_MAX flushes the problems that come after the last message, such as bad trailing lines.
  report_problems_before(std::numeric_limits<int>::max());
  // Overwrites the progress text with 60 spaces and returns to the line start, so later output
  // begins on a clean line.
  if (progress) write_err("\r" + std::string(60, ' ') + "\r");
  return summary;
}

int demo(const Options& options, int argc, char** argv) {
  // The demo's store is seeded from the shipped example profile, turned into a CR LF GBK file as a
  // Windows editor saves it.
  HostRequest request{options.module_path, options.home, false, to_gbk_file(demo_profile_utf8())};
  request.check_home = true;
  return host_module(request, argc, argv, [](HostedModule& hosted) {
    write_out(
        u8"== The example 群管.ini (administrators 10001 and 10002, super-administrator 90009)\n");
    write_out(show_store(hosted.store_path));
    write_out("== The demo chat\n");
    const ChatLog log = parse_chat_log(demo_chat_log_utf8());
    // The store is printed before and after the replay so the changes the chat made can be
    // compared.
    const ReplaySummary summary = replay_log(hosted, "demo-chat.log", log, false);
    write_out(summary.text());
    write_out(u8"== 群管.ini afterwards\n");
    write_out(show_store(hosted.store_path));
    return 0;
  });
}

int replay(const Options& options, int argc, char** argv) {
  // replay takes exactly one argument, the log; anything else prints the usage and exits with 2.
  if (options.arguments.size() != 1) {
    write_err(kUsage);
    return 2;
  }
  const std::string& path = options.arguments[0];
  std::string bytes;
  if (!read_file(path, bytes)) {
    write_err("qunguan-host: cannot read " + path_to_utf8(path) + "\n");
    // An unreadable log exits with 1, while check uses 2 for an unreadable file, as the usage text
    // states.
    return 1;
  }
  const ChatLog log = parse_chat_log(bytes);
  HostRequest request{options.module_path, options.home, !options.dry_run, std::nullopt};
  request.check_home = true;
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    // With --json the per-message lines are suppressed, so stdout holds only the JSON object.
    const ReplaySummary summary = replay_log(hosted, path_to_utf8(path), log, options.json);
    if (options.json) {
      write_out(summary.json());
    } else {
      write_out(summary.text());
      if (options.dry_run)
        write_out(u8"(dry run: the 群管.ini in the home folder was not changed)\n");
    }
    return 0;
  });
}

int chat(const Options& options, int argc, char** argv) {
  // Checked before host_module is called, so a bad --group or --as fails at once with status 2.
  if (!is_number(options.group) || !is_number(options.member)) {
    write_err("qunguan-host: --group and --as take QQ numbers (digits 0-9)\n");
    return 2;
  }
  HostRequest request{options.module_path, options.home, true, std::nullopt};
  request.check_home = true;
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    Session session(hosted);
    std::string group = options.group;
    std::string member = options.member;
    // With piped input no prompt is written and each message is echoed with its outcome, so the
    // output reads as a transcript.
    const bool interactive = stdin_is_terminal();
    if (interactive) {
      write_out("Chat as " + member + " in group " + group +
                ". /as QQ and /group N switch, /quit ends.\n");
    }
    std::string line;
    int number = 0;
    for (;;) {
      if (interactive) write_out(group + " " + member + "> ");
      if (!read_line(line)) break;
      ++number;
      // number counts blank lines too, so error messages point at the right input line.
      if (line.empty()) continue;
      if (line == "/quit" || line == "/exit") break;
      if (line.rfind("/as ", 0) == 0 || line.rfind("/group ", 0) == 0) {
        // After the prefix check, line[1] tells the two apart: 'a' means "/as ", anything else
        // "/group "; the value starts after the 4 or 7 prefix characters.
        const bool as = line[1] == 'a';
        const std::string value = line.substr(as ? 4 : 7);
        if (!is_number(value)) {
          write_err("line " + std::to_string(number) + ": " + (as ? "/as" : "/group") +
                    " takes a QQ number (digits 0-9)\n");
          continue;
        }
        (as ? member : group) = value;
        // Piped input confirms the switch in the output, since no prompt shows it.
        if (!interactive) write_out("(now " + member + " in group " + group + ")\n");
        continue;
      }
      std::string text;
      std::string problem;
      // A line that cannot become GBK is reported and skipped, and the chat goes on.
      if (!line_to_gbk(line, text, problem)) {
        write_err("line " + std::to_string(number) + ": skipped: " + problem + "\n");
        continue;
      }
      const Outcome outcome = session.send(group, member, text);
      write_out(describe_outcome(group, member, text, outcome, !interactive));
    }
    if (interactive) write_out("\n");
    return 0;
  });
}

int check(const Options& options) {
  if (options.arguments.size() > 1) {
    write_err(kUsage);
    return 2;
  }
  // With no argument the home's 群管.ini is checked.
  const std::string path = options.arguments.empty() ? home_store(options) : options.arguments[0];
  std::string bytes;
  if (!read_file(path, bytes)) {
    write_err("qunguan-host: cannot read " + path_to_utf8(path) + "\n");
    return 2;
  }
  const std::vector<Finding> findings = check_profile(bytes);
  write_out(options.json ? findings_json(path_to_utf8(path), findings)
                         : findings_text(path_to_utf8(path), findings));
  // Exit statuses follow the usage: 0 with no findings, 1 with findings, 2 for wrong arguments or
  // an unreadable file.
  return findings.empty() ? 0 : 1;
}

int describe(const Options& options, int argc, char** argv) {
  // No store is needed to read the description.
  HostRequest request{options.module_path, options.home, false, std::string()};
  return host_module(request, argc, argv, [](HostedModule& hosted) {
    write_out(gbk_to_utf8(hosted.module.info()));
    return 0;
  });
}

// The command exports for the chat player.
class PlayerExports final : public CommandExports {
 public:
  // Holds a reference, so the ModuleLibrary must outlive this object; play keeps both within the
  // hosted callback.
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
  // main calls this only when argc is 5 and argv[1] is "play", so argv[2] to argv[4] exist.
  HostRequest request{argv[2], argv[3], true, std::nullopt};
  const std::string out = argv[4];
  std::error_code error;
  // Creates the home if it is missing; the error_code overload reports failure through error
  // instead of throwing.
  std::filesystem::create_directories(request.home, error);
  return host_module(request, argc, argv, [&](HostedModule& hosted) {
    // The old store is removed so seed_store starts from nothing and the transcript depends only
    // on the built-in chat.
    std::remove(hosted.store_path.c_str());
    const hostsim::Chat& chat = hostsim::demo_chat();
    if (!seed_store(chat, hosted.store_path)) {
      write_err("qunguan-host: cannot write " + path_to_utf8(hosted.store_path) + "\n");
      return 1;
    }
    PlayerExports exports(hosted.module);
    FileRemovalLog removals(hosted.removal_log);
    // Opened in binary mode so the transcript bytes reach OUT without line-end translation.
    std::ofstream(out, std::ios::binary) << play_chat(chat, exports, removals, hosted.store_path);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // play is matched first by its exact argument count and skips the option parser; record commands
  // come next and set status when they take the arguments.
  if (argc == 5 && std::string(argv[1]) == "play") return play(argc, argv);
  if (int status = 0; hostsim::run_record_command(argc, argv, status)) return status;
  const Options options = parse(argc, argv);
  if (options.ok) {
    // demo, chat and describe accept no extra arguments; replay and check check their own argument
    // counts.
    if (options.command == "demo" && options.arguments.empty()) return demo(options, argc, argv);
    if (options.command == "chat" && options.arguments.empty()) return chat(options, argc, argv);
    if (options.command == "replay") return replay(options, argc, argv);
    if (options.command == "check") return check(options);
    if (options.command == "describe" && options.arguments.empty()) {
      return describe(options, argc, argv);
    }
  }
  // Any unknown command, bad option or wrong argument count ends here with both usage texts and
  // status 2.
  write_err(std::string(kUsage) + hostsim::kRecordUsage);
  return 2;
}
