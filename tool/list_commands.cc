#include "tool/list_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "moderation/setting_rules.h"
#include "policy/offence_count.h"
#include "store/ini_document.h"
#include "store/profile_names.h"
#include "store/profile_store.h"
#include "store/store.h"
#include "store/store_lock.h"
#include "text/list_text.h"
#include "tool/chat_log.h"
#include "tool/command_line.h"
#include "tool/host_platform.h"
#include "tool/list_file.h"
#include "tool/list_import.h"
#include "tool/messages.h"
#include "tool/operator_files.h"
#include "tool/profile_scan.h"
#include "tool/store_write_back.h"
#include "tool/terminal_text.h"
#include "utility/module_paths.h"

namespace hostsim {
namespace {

struct ListOptions {
  std::string action;  // export, import or copy
  std::string home = ".";
  std::string group;
  std::string from;
  std::string to;
  std::string what = "keywords";
  std::vector<std::string> arguments;
  bool replace = false;
  bool dry_run = false;
  bool is_lists = false;  // the command line names `lists`
  std::string error;      // what is wrong with the command line, in one line; "" when nothing
};

ListOptions parse_list_options(int argc, char** argv) {
  ListOptions options;
  CommandLine words(argc, argv, options.error);
  std::string arg;
  while (words.next(arg)) {
    if (words.home_or_module(arg, options.home, nullptr)) continue;
    if (arg == "--help" || arg == "-h") {
      return ListOptions{};  // the usage, from the tool's own parser
    } else if (!options.is_lists && arg == "lists") {
      options.is_lists = true;
    } else if (!options.is_lists && arg.rfind("-", 0) != 0) {
      return ListOptions{};  // another command: not ours
    } else if (arg == "--group" || arg == "--from" || arg == "--to" || arg == "--what") {
      words.saw_option(arg);
      words.value(arg, arg == "--group"  ? options.group
                       : arg == "--from" ? options.from
                       : arg == "--to"   ? options.to
                                         : options.what);
    } else if (arg == "--replace" || arg == "--dry-run") {
      words.saw_option(arg);
      (arg == "--replace" ? options.replace : options.dry_run) = true;
    } else if (arg.rfind("-", 0) == 0) {
      words.saw_option(arg);
    } else if (options.is_lists && options.action.empty()) {
      options.action = arg;
    } else {
      options.arguments.push_back(arg);
    }
  }
  if (!options.is_lists) return options;
  const std::string& action = options.action;
  if (action != "export" && action != "import" && action != "copy") {
    words.fail(say(Msg::kListUnknownAction, {action}));
    return options;
  }
  const std::string command = "lists " + action;
  for (const std::string& option : words.options_seen()) {
    const bool known = (action != "copy" && (option == "--group" || option == "--what")) ||
                       (action == "import" && option == "--replace") ||
                       (action != "export" && option == "--dry-run") ||
                       (action == "copy" && (option == "--from" || option == "--to"));
    if (!known) words.fail(say(Msg::kUnknownOption, {option, command}));
  }
  const std::size_t arguments_taken = action == "import" ? 1 : 0;
  if (options.arguments.size() > arguments_taken) {
    words.fail(say(Msg::kExtraArgument, {options.arguments[arguments_taken], command}));
  }
  if (action == "import" && options.arguments.empty()) {
    words.fail(say(Msg::kListNeeds, {command, u8"FILE"}));
  }
  auto need_group = [&](const char* option, const std::string& group) {
    if (group.empty()) {
      words.fail(say(Msg::kListNeeds, {command, std::string(option) + " N"}));
    } else if (!is_number(group)) {
      words.fail(say(Msg::kNotGroupNumber, {option, group}));
    }
  };
  if (action == "copy") {
    need_group("--from", options.from);
    need_group("--to", options.to);
    if (options.error.empty() && options.from == options.to) words.fail(say(Msg::kListSameGroup));
  } else {
    need_group("--group", options.group);
    if (find_list_kind(options.what) == nullptr)
      words.fail(say(Msg::kListUnknownWhat, {options.what}));
  }
  return options;
}

std::string store_path(const ListOptions& options) {
  return options.home + qunguan::kPathSeparator + qunguan::kStoreFileName;
}

// A value as a read gives it: up to the store's limit.
std::string_view as_read(std::optional<std::string_view> value) {
  return value.value_or(std::string_view()).substr(0, qunguan::kProfileValueLimit);
}

// The items of a list for the terminal, one a line.
std::string items_text(std::string_view value) {
  std::string out;
  for (const std::string& item : stored_items(value))
    out += terminal_text(gbk_to_utf8(item)) + "\n";
  return out;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The file's bytes under the lock, or nothing (and the message said) when it is there but cannot
// be read. A missing file is the empty file.
std::optional<std::string> read_store(const std::string& path) {
  if (std::optional<std::string> bytes = platform_store_files().read(path)) return bytes;
  if (path_kind(path) == PathKind::kMissing) return std::string();
  write_err(file_read_message(
      path_kind(path) == PathKind::kFolder ? FileRead::kFolder : FileRead::kUnreadable, path));
  return std::nullopt;
}

// Replaces the store with the changed document; false (and the message said) when it cannot.
bool write_store(const std::string& path, const qunguan::IniDocument& document) {
  if (platform_store_files().replace(path, std::string_view(document.text()))) return true;
  write_err(say(Msg::kCannotWrite, {path_to_utf8(path)}));
  return false;
}

int export_list(const ListOptions& options) {
  const ListKind& kind = *find_list_kind(options.what);
  const std::string path = store_path(options);
  std::string bytes;
  if (const FileRead read = read_operator_file(path, bytes); read != FileRead::kRead) {
    write_err(file_read_message(read, path));
    return 2;
  }
  const qunguan::IniDocument document(qunguan::make_text(bytes));
  const std::string_view value = as_read(document.find(options.group, kind.key));
  write_out(items_text(value));
  if (qunguan::value_may_be_cut(value)) {
    write_err(say(Msg::kListExportAtLimit, {std::to_string(qunguan::kStoreValueLimit)}));
  }
  return 0;
}

// Names lines of the file one by one up to this many; a count tells the rest.
constexpr std::size_t kLinesShown = 20;

int import_list(const ListOptions& options) {
  const ListKind& kind = *find_list_kind(options.what);
  const std::string& file_path = options.arguments[0];
  const std::string file_name = path_to_utf8(file_path);
  std::string bytes;
  if (const FileRead read = read_operator_file(file_path, bytes); read != FileRead::kRead) {
    write_err(file_read_message(read, file_path));
    return 2;
  }
  const ListFile file = read_list_file(bytes);
  if (!file.failure.empty()) {
    write_err(say(Msg::kListFileFailure, {file_name, file.failure}));
    return 2;
  }
  const std::string path = store_path(options);
  // The module holds this lock from its read of a list to its write: under it the file cannot
  // change but by hand.
  const qunguan::StoreLock lock(qunguan::make_text(path));
  const std::optional<std::string> stored = read_store(path);
  if (!stored) return 2;
  qunguan::IniDocument document(qunguan::make_text(*stored));
  // The keywords the group has, its own and those every group shares, for the exceptions'
  // check that no exception equals a keyword.
  std::string keywords;
  for (std::string_view section : {std::string_view(options.group), qunguan::kAdminSection}) {
    for (const std::string& item :
         stored_items(as_read(document.find(section, qunguan::kKeywordKey)))) {
      keywords += item + std::string(qunguan::kListSeparator);
    }
  }
  const std::string_view current = as_read(document.find(options.group, kind.key));
  const std::string_view shared = as_read(document.find(qunguan::kAdminSection, kind.key));
  ImportResult result =
      import_items(kind, options.group, {current, shared, keywords}, file.lines, options.replace);
  if (!result.failure.empty()) {
    write_err(say(Msg::kListCannotChange, {kind.name_utf8, options.group, result.failure}));
    return 1;
  }
  // The lines the file could not give as text, the items refused, and the first few already
  // listed, in the order of the file.
  std::vector<ListFileProblem> notes;
  for (const ListFileProblem& problem : file.problems) {
    notes.push_back({problem.line, say(Msg::kListRefusedLine,
                                       {file_name, std::to_string(problem.line), problem.what})});
  }
  for (const ListFileProblem& problem : result.refused) {
    notes.push_back({problem.line, say(Msg::kListRefusedLine,
                                       {file_name, std::to_string(problem.line), problem.what})});
  }
  const std::size_t refused = notes.size();
  for (std::size_t i = 0; i < result.present.size() && i < kLinesShown; ++i) {
    const ImportedItem& item = result.present[i];
    notes.push_back(
        {item.line, say(Msg::kListPresentLine, {file_name, std::to_string(item.line),
                                                terminal_text(gbk_to_utf8(item.item))})});
  }
  std::stable_sort(
      notes.begin(), notes.end(),
      [](const ListFileProblem& a, const ListFileProblem& b) { return a.line < b.line; });
  for (const ListFileProblem& note : notes) write_err(note.what);
  if (result.present.size() > kLinesShown) {
    write_err(say(Msg::kListMorePresent,
                  {file_name, std::to_string(result.present.size() - kLinesShown)}));
  }
  const std::size_t now_items = stored_items(result.value).size();
  const bool changed = result.value != current;
  if (options.dry_run) {
    write_out(say(Msg::kListDryRun));
    write_out(items_text(result.value));
  } else if (changed) {
    document.set(options.group, kind.key, result.value);
    if (!write_store(path, document)) return 2;
  }
  write_out(say(
      Msg::kListImported,
      {kind.name_utf8, options.group, std::to_string(result.added.size()),
       std::to_string(result.present.size()), std::to_string(refused), std::to_string(now_items)}));
  return refused == 0 ? 0 : 1;
}

// Whether a key of a group's section is the live state of one member (a warning count, offence
// times) or a value a chat command replaced, kept for 恢复设置#: these belong to their group.
bool stays_with_group(std::string_view key) {
  return ends_with(key, qunguan::kWarningKeySuffix) ||
         ends_with(key, qunguan::kOffenceTimesKeySuffix) ||
         ends_with(key, qunguan::kPreviousValueSuffix);
}

// The value as written after "=", so that a read gives `value` back: in quotes where blanks at
// its ends or a pair of quotes around it would otherwise be taken off.
std::string written_form(std::string_view value) {
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  if (value == trim(value) && !quoted) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

int copy_lists(const ListOptions& options) {
  const std::string path = store_path(options);
  const qunguan::StoreLock lock(qunguan::make_text(path));
  const std::optional<std::string> stored = read_store(path);
  if (!stored) return 2;
  const Scan lines = scan(*stored);
  const SectionLines* from = nullptr;
  for (const SectionLines& section : lines.sections) {
    if (section.first && qunguan::profile_names_equal(section.name, options.from)) from = &section;
  }
  if (from == nullptr) {
    write_err(say(Msg::kListNoSection, {options.from}));
    return 2;
  }
  qunguan::IniDocument document(qunguan::make_text(*stored));
  std::string copied;
  int count = 0;
  for (const KeyLine& key : from->keys) {
    if (!key.first || stays_with_group(key.name)) continue;
    document.set(options.to, key.name, written_form(key.value));
    if (count++ > 0) copied += say(Msg::kKeySeparator);
    copied += terminal_text(gbk_to_utf8(key.name));
  }
  if (options.dry_run) {
    write_out(say(Msg::kDryRun));
  } else if (std::string_view(document.text()) != *stored && !write_store(path, document)) {
    return 2;
  }
  write_out(say(Msg::kListCopied, {std::to_string(count), options.from, options.to, copied}));
  return 0;
}

}  // namespace

bool run_list_command(int argc, char** argv, int& status) {
  const ListOptions options = parse_list_options(argc, argv);
  if (!options.is_lists) return false;
  if (!options.error.empty()) {
    write_err(say(Msg::kSeeHelp, {options.error}));
    status = 2;
    return true;
  }
  status = options.action == "export"   ? export_list(options)
           : options.action == "import" ? import_list(options)
                                        : copy_lists(options);
  return true;
}

}  // namespace hostsim
