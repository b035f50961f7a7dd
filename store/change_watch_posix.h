// Being told of changes to files through inotify: one watch per directory, read without ever
// blocking. The kernel queues an event while a program changes a directory entry or writes a
// file, so whether a file changed since it was read is known exactly, without trusting any time
// stamp.
#ifndef QUNGUAN_STORE_CHANGE_WATCH_POSIX_H_
#define QUNGUAN_STORE_CHANGE_WATCH_POSIX_H_

#include <sys/types.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

class ChangeWatch {
 public:
  // One event: `watch` is what watch() returned for the directory (-1 for a lost-events event),
  // `name` the entry it concerns (empty for the directory itself).
  struct Event {
    int watch = -1;
    std::uint32_t mask = 0;
    std::uint32_t cookie = 0;
    std::string_view name;
  };

  // Opens an inotify instance, unless inotify cannot be had (or is switched off for tests).
  ChangeWatch();
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Watches `directory` for entries created, deleted, moved in or out, written or changed in
  // their attributes, and for the directory itself going away. Returns the watch, the same one
  // for the same directory, or -1 when the directory cannot be watched (no inotify, no read
  // permission on it, the per-user watch limit reached). The watch follows the directory the
  // path named when it was set: should the path now name another one (a folder further up
  // renamed and made anew, a symbolic link in the path pointed elsewhere), the old watch is
  // dropped and a new one set.
  int watch(const GbkText& directory);

  // Every event queued since the last drain, in order; valid until the next drain. One
  // non-blocking read when nothing is queued. A watch whose IN_IGNORED event is among them is
  // forgotten: watch() arms it anew.
  const std::vector<Event, TextAllocator<Event>>& drain();

  // Forgets a watch whose directory moved, so that the next watch() of the path arms a new one.
  void forget(int watch);

  // For tests: while false, new ChangeWatch objects have no inotify instance, as where inotify
  // is missing, and everything falls back to what works without it.
  static void set_enabled_for_testing(bool enabled);

 private:
  struct Watched {
    GbkText directory;
    int watch;
    dev_t device;  // of the directory the path named when the watch was set
    ino_t inode;
  };
  // Drops the entry of `directory`, and its watch when no other path shares it.
  void drop(const GbkText& directory);
  int fd_ = -1;
  std::vector<Watched, TextAllocator<Watched>> watched_;
  std::vector<char, TextAllocator<char>> buffer_;
  std::vector<Event, TextAllocator<Event>> events_;
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_CHANGE_WATCH_POSIX_H_
