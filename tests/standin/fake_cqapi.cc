// A stand-in for the host's API library: api_kick_group appends "group member" as a line to the
// file named by the environment variable CQAPI_LOG, so tests can see every removal asked for.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int api_kick_group(const char* group,
                                                                     const char* member) {
  const char* log = std::getenv("CQAPI_LOG");
  if (log == nullptr) return 0;
  if (std::FILE* file = std::fopen(log, "ab")) {
    std::fprintf(file, "%s %s\n", group, member);
    std::fclose(file);
  }
  return 1;
}
