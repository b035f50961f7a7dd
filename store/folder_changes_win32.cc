/*
 * Keeps one change-notification handle per folder in a vector, and the index in that vector is the
 * watch handed out. A watch therefore stays valid after release or give-up, and the next watch()
 * of that folder re-arms it in place.
 */
#include "store/folder_changes_win32.h"

#include <windows.h>

#include <atomic>

namespace qunguan {
namespace {

// Shared by every FolderChanges in the process, and atomic, so it may be flipped while other
// threads read it.
std::atomic<bool> enabled{true};

// Names (a file created, deleted or renamed over), sizes, last-write times, and attributes,
// which setting a file's times alone changes under some systems.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                           FILE_NOTIFY_CHANGE_CREATION;

}  // namespace

FolderChanges::~FolderChanges() {
  for (const Watched& watched : watched_) {
    if (watched.handle != nullptr) ::FindCloseChangeNotification(watched.handle);
  }
}

void FolderChanges::set_enabled_for_testing(bool on) { enabled.store(on); }

int FolderChanges::watch(const GbkText& folder) {
  if (!enabled.load()) return -1;
  for (std::size_t i = 0; i < watched_.size(); ++i) {
    // Folders match as exact text, so two spellings of one folder get two watches.
    if (watched_[i].folder != folder) continue;
    if (watched_[i].handle == nullptr) {
      const HANDLE handle = ::FindFirstChangeNotificationA(folder.c_str(), FALSE, kChanges);
      if (handle == INVALID_HANDLE_VALUE) return -1;
      watched_[i].handle = handle;
    }
    return static_cast<int>(i);
  }
  const HANDLE handle = ::FindFirstChangeNotificationA(folder.c_str(), FALSE, kChanges);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  watched_.push_back(Watched{folder, handle});
  return static_cast<int>(watched_.size() - 1);
}

void FolderChanges::release(int watch) {
  if (watch < 0 || static_cast<std::size_t>(watch) >= watched_.size()) return;
  Watched& watched = watched_[static_cast<std::size_t>(watch)];
  if (watched.handle != nullptr) ::FindCloseChangeNotification(watched.handle);
  watched.handle = nullptr;
}

bool FolderChanges::changed(int watch) {
  // An unknown or given-up watch says true, so the caller looks at its file again instead of
  // trusting what it holds.
  if (watch < 0 || static_cast<std::size_t>(watch) >= watched_.size()) return true;
  Watched& watched = watched_[static_cast<std::size_t>(watch)];
  if (watched.handle == nullptr) return true;
  // A zero timeout only polls: the handle is signaled once a change has been notified.
  if (::WaitForSingleObject(watched.handle, 0) == WAIT_TIMEOUT) return false;
  if (!::FindNextChangeNotification(watched.handle)) {
    ::FindCloseChangeNotification(watched.handle);
    watched.handle = nullptr;
  }
  return true;
}

}  // namespace qunguan
