// FUZZ_REQUIRE(condition): a property of a fuzz target. When it fails, the condition and its
// line go to standard error and the process aborts, so that the fuzzer keeps the input.
#ifndef QUNGUAN_FUZZ_FUZZ_CHECK_H_
#define QUNGUAN_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(condition)                                                                 \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "%s:%d: FUZZ_REQUIRE(%s) failed\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (false)

#endif  // QUNGUAN_FUZZ_FUZZ_CHECK_H_
