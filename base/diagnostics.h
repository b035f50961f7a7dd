// The diagnostic channel: failures that no reply can show (a warning count that could not be
// saved, a store that cannot be read, a host API call that failed) are told to the operator
// here, so that they can find out why the module did not do what it should. On Windows the
// channel is OutputDebugStringA (seen with a debugger or DebugView); elsewhere standard error.
//
// Each kind of problem is reported at most once a minute, so a broken store on a busy bot does
// not flood the channel. The limiter is a fixed table of atomics: it needs no set-up, takes no
// lock and has nothing to release at unload.
#ifndef QUNGUAN_BASE_DIAGNOSTICS_H_
#define QUNGUAN_BASE_DIAGNOSTICS_H_

#include <string>
#include <string_view>

namespace qunguan {

enum class Problem {
  kStoreUnreadable,  // the store exists but cannot be read
  kStoreUnsaved,     // a value (a warning count) could not be written
  kStoreNotFlushed,  // a write landed, but the folder could not be flushed to disk
  kStoreLock,        // the lock shared with other processes could not be taken
  kStoreInPlace,     // a write went into the live file, not through a copy (it was held open)
  kHostCallFailed,   // a call of the host API reported failure
  kCount
};

// The system's text for the last error of the calling thread (errno, or GetLastError on
// Windows), e.g. "Permission denied". Call it right after the failing call.
std::string last_system_error();

// Writes "qunguan: <what>" and a line end to the diagnostic channel, unless a problem of the
// same kind was reported less than a minute ago. Returns whether it was written.
//   report_problem(Problem::kStoreUnsaved,
//                  "warning count not saved: /srv/bot/群管.ini: " + last_system_error());
bool report_problem(Problem kind, std::string_view what);

// Forgets when each kind was last reported, so the next report of every kind is written.
// For tests.
void reset_problem_reports();

// The channel itself, without the limiter: one platform file each.
void write_diagnostic(std::string_view line);

}  // namespace qunguan

#endif  // QUNGUAN_BASE_DIAGNOSTICS_H_
