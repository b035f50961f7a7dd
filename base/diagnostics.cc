#include "base/diagnostics.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace qunguan {
namespace {

constexpr std::int64_t kQuietSeconds = 60;
// Seconds on a steady clock at the last report of each kind; 0 means never (the steady clock
// starts far enough from 0 on every platform we run on, and a report at second 0 would only
// lose one line).
std::array<std::atomic<std::int64_t>, static_cast<std::size_t>(Problem::kCount)> last_report{};

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool report_problem(Problem kind, std::string_view what) {
  std::atomic<std::int64_t>& last = last_report[static_cast<std::size_t>(kind)];
  const std::int64_t now = now_seconds();
  std::int64_t before = last.load();
  do {
    if (before != 0 && now - before < kQuietSeconds) return false;
  } while (!last.compare_exchange_weak(before, now == 0 ? 1 : now));
  std::string line = "qunguan: ";
  line += what;
  line += '\n';
  write_diagnostic(line);
  return true;
}

void reset_problem_reports() {
  for (std::atomic<std::int64_t>& last : last_report) last.store(0);
}

}  // namespace qunguan
