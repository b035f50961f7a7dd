// The checks that depend on when messages came: a group's flood limit (刷屏限制) and repeat
// limit (复读限制), read from 群管.ini by the module's own rules.
#ifndef QUNGUAN_TOOL_TIME_LIMITS_H_
#define QUNGUAN_TOOL_TIME_LIMITS_H_

#include <string>

namespace hostsim {

// True when `group` (GBK) has a flood or a repeat limit in the 群管.ini at `store_path`: its
// own valid value or, failing that, a valid one in [群管].
bool group_has_time_limits(const std::string& store_path, const std::string& group);

}  // namespace hostsim

#endif  // QUNGUAN_TOOL_TIME_LIMITS_H_
