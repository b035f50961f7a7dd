// A library named like the host's API library that lacks api_kick_group.
extern "C" __attribute__((visibility("default"))) int api_send_group_message(const char*,
                                                                             const char*) {
  return 0;
}
