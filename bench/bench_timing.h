// Clocks and the median for the benchmark programs, on Linux (bench/) and in the Windows
// builds' cost programs alike.
//
// Every figure is a median of repeated samples, which a stray slow sample (another process on
// the machine, a page fault) does not move.
#ifndef QUNGUAN_BENCH_BENCH_TIMING_H_
#define QUNGUAN_BENCH_BENCH_TIMING_H_

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

// The middle value of `values` (the upper middle one of an even count), e.g. 3 of {5, 1, 3, 9}.
// REQUIRES: !values.empty().
inline double median(std::vector<double> values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  return values[middle];
}

// Wall-clock microseconds from an arbitrary start: only differences mean anything. On Windows
// the performance counter, elsewhere the steady clock.
inline double now_us() {
#ifdef _WIN32
  LARGE_INTEGER frequency, count;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
#else
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

// The wall-clock microseconds of one call.
template <class Call>
double time_us(Call call) {
  const double start = now_us();
  call();
  return now_us() - start;
}

#ifndef _WIN32
// Nanoseconds of the monotonic clock (wall time, not moved by clock changes).
inline double monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Nanoseconds of CPU time this process has used: on a shared machine a steadier figure than
// wall time for work that does not wait.
inline double cpu_ns() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The median over `samples` of the monotonic nanoseconds per call of `batch` calls in a row.
inline double median_ns(int samples, int batch, const std::function<void()>& call) {
  std::vector<double> times;
  for (int s = 0; s < samples; ++s) {
    const double start = monotonic_ns();
    for (int i = 0; i < batch; ++i) call();
    times.push_back((monotonic_ns() - start) / batch);
  }
  return median(times);
}

// The median over `samples` of the monotonic nanoseconds of `measured`, each run right after
// `before` (which is not timed).
inline double median_after_ns(int samples, const std::function<void()>& before,
                              const std::function<void()>& measured) {
  std::vector<double> times;
  for (int s = 0; s < samples; ++s) {
    before();
    const double start = monotonic_ns();
    measured();
    times.push_back(monotonic_ns() - start);
  }
  return median(times);
}
#endif

}  // namespace bench

#endif  // QUNGUAN_BENCH_BENCH_TIMING_H_
