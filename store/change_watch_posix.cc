#include "store/change_watch_posix.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace qunguan {
namespace {

std::atomic<bool> enabled{true};

// Everything that can change what a file in the directory holds, or which file a name names.
// Not IN_CLOSE_WRITE: a write shows as IN_MODIFY already, and a writer that renames its file
// into place and closes it afterwards would otherwise report the close under the new name.
constexpr std::uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Room for many events at once; a full buffer is simply read again.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

ChangeWatch::ChangeWatch() {
  if (enabled.load()) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

ChangeWatch::~ChangeWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void ChangeWatch::set_enabled_for_testing(bool on) { enabled.store(on); }

int ChangeWatch::watch(const GbkText& directory) {
  if (fd_ < 0) return -1;
  // Taken before the watch is set: should the path change between the two, the identity is the
  // old directory's, the next check finds the path naming another, and the watch is set again.
  // (Taken after, it could be the new directory's while the watch sits on the old one, and no
  // check would ever tell.)
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) {
    drop(directory);
    return -1;
  }
  for (const Watched& watched : watched_) {
    if (watched.directory != directory) continue;
    if (watched.device == status.st_dev && watched.inode == status.st_ino) return watched.watch;
    drop(directory);
    break;
  }
  const int watch = ::inotify_add_watch(fd_, directory.c_str(), kWatchMask);
  if (watch < 0) return -1;
  // inotify hands out one watch per inode: a second path to a watched directory gets the same
  // one. Both paths are listed.
  watched_.push_back(Watched{directory, watch, status.st_dev, status.st_ino});
  return watch;
}

void ChangeWatch::drop(const GbkText& directory) {
  int dropped = -1;
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    if (it->directory == directory) {
      dropped = it->watch;
      watched_.erase(it);
      break;
    }
  }
  if (dropped < 0) return;
  for (const Watched& watched : watched_) {
    if (watched.watch == dropped) return;  // another path still names that directory
  }
  // Its IN_IGNORED event, at the next drain, marks stale whatever was read under it.
  ::inotify_rm_watch(fd_, dropped);
}

void ChangeWatch::forget(int watch) {
  if (fd_ < 0 || watch < 0) return;
  ::inotify_rm_watch(fd_, watch);
  for (auto it = watched_.begin(); it != watched_.end();) {
    it = it->watch == watch ? watched_.erase(it) : it + 1;
  }
}

const std::vector<ChangeWatch::Event, TextAllocator<ChangeWatch::Event>>& ChangeWatch::drain() {
  events_.clear();
  if (fd_ < 0) return events_;
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  std::size_t filled = 0;
  for (;;) {
    const ssize_t count = ::read(fd_, buffer_.data() + filled, buffer_.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EAGAIN: nothing (more) queued
    filled += static_cast<std::size_t>(count);
    // Keep the views of earlier events valid: grow instead of reusing the buffer.
    if (buffer_.size() - filled < sizeof(inotify_event) + NAME_MAX + 1) {
      buffer_.resize(buffer_.size() * 2);
    }
  }
  for (std::size_t at = 0; at < filled;) {
    inotify_event header{};
    std::memcpy(&header, buffer_.data() + at, sizeof header);
    const char* name = buffer_.data() + at + sizeof header;
    events_.push_back(Event{header.wd, header.mask, header.cookie,
                            header.len == 0 ? std::string_view()
                                            : std::string_view(name, ::strnlen(name, header.len))});
    at += sizeof header + header.len;
  }
  for (const Event& event : events_) {
    if ((event.mask & IN_IGNORED) == 0) continue;
    for (auto it = watched_.begin(); it != watched_.end();) {
      it = it->watch == event.watch ? watched_.erase(it) : it + 1;
    }
  }
  return events_;
}

}  // namespace qunguan
