// Being told of changes in a folder through the system's change notifications
// (FindFirstChangeNotificationA): a file in it created, deleted, renamed, written, resized, or
// its times or attributes set. A notification says only that something changed, not what, so a
// reader that is told looks at its file again; one that is not told keeps what it has, at the
// cost of one check of the notification's handle.
#ifndef QUNGUAN_STORE_FOLDER_CHANGES_WIN32_H_
#define QUNGUAN_STORE_FOLDER_CHANGES_WIN32_H_

#include <vector>

#include "text/gbk_text.h"

namespace qunguan {

class FolderChanges {
 public:
  FolderChanges() = default;
  ~FolderChanges();
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;

  // Watches `folder` (its changes from now on) and returns the watch, the same one for the same
  // folder while it lasts; -1 where no notification can be had (a network share that offers
  // none, a folder that does not exist or may not be read).
  int watch(const GbkText& folder);

  // Whether a change in the folder of `watch` has been notified since the last call that said
  // so, or since watch() armed it; when one has, it is armed again before this returns, so that
  // every later change is notified. A watch that cannot be armed again says so too (true), and
  // is given up: the next watch() of its folder arms a new one.
  bool changed(int watch);

  // Ends the notification of `watch` until the next watch() of its folder, which arms it again
  // (and then tells only of changes from that moment on). Until then changed() says true.
  void release(int watch);

  // For tests and the benchmark: while false, watch() gives -1, as on a share without
  // notifications, and everything falls back to what works without them.
  static void set_enabled_for_testing(bool enabled);

 private:
  struct Watched {
    GbkText folder;
    void* handle;  // a change notification handle, or null once given up
  };
  std::vector<Watched, TextAllocator<Watched>> watched_;
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_FOLDER_CHANGES_WIN32_H_
