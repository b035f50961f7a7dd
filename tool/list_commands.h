// qunguan-host's commands on a group's lists in the home's 群管.ini:
//   lists export --group N [--what LIST]
//       the group's own items of the list, one a line, in the terminal's encoding;
//   lists import --group N FILE [--what LIST] [--replace] [--dry-run]
//       adds the items of a UTF-8 or GBK file, one a line, taking or refusing each as the
//       module does for an administrator's add in the chat;
//   lists copy --from A --to B [--dry-run]
//       writes the lists and settings of group A's section into group B's.
// LIST is 关键字 (the default), 白名单, 例外词 or 链接白名单. Items in [群管] that every group
// shares are neither exported nor changed. A change is written as the module writes: under the
// store's lock, the whole file replaced at once, every other line kept byte for byte. No module
// is loaded. Exit status 0; 1 when import refused a line (the others were taken); 2 for a wrong
// command line or a file that cannot be read or written.
#ifndef QUNGUAN_TOOL_LIST_COMMANDS_H_
#define QUNGUAN_TOOL_LIST_COMMANDS_H_

namespace hostsim {

// Runs `lists` when the command line names it (after any --home DIR and --module FILE),
// setting `status`; false when the command is another one.
bool run_list_command(int argc, char** argv, int& status);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_LIST_COMMANDS_H_
