#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "moderation/store_lock.h"
#include "base/diagnostics.h"

namespace qunguan {
namespace {

// The store's path as one spelling of it: full, with long names for any short (8.3) ones that
// exist, in upper case, since the file system ignores case. The file need not exist yet.
std::wstring canonical_path(const GbkText& store_path) {
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameA(store_path.c_str(), static_cast<DWORD>(full.size()),
                                            full.data(), nullptr);
    if (length == 0) {
      full = store_path;
      break;
    }
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  std::string long_name(full.size() + MAX_PATH, '\0');
  const DWORD long_length =
      ::GetLongPathNameA(full.c_str(), long_name.data(), static_cast<DWORD>(long_name.size()));
  if (long_length > 0 && long_length < long_name.size()) full.assign(long_name.data(), long_length);

  const int wide_length =
      ::MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), wide.data(),
                        wide_length);
  ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return wide;
}

// "qunguan-store-" and a 64-bit FNV-1a hash of the canonical path in hexadecimal: a mutex name
// may not hold backslashes, and a path may be longer than a name may be. Two stores whose
// hashes meet only share a lock, which costs a little waiting and loses nothing.
std::string mutex_name(const GbkText& store_path) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (wchar_t unit : canonical_path(store_path)) {
    for (int shift = 0; shift < 16; shift += 8) {
      hash ^= (static_cast<std::uint64_t>(unit) >> shift) & 0xFF;
      hash *= 1099511628211ULL;
    }
  }
  char name[40];
  std::snprintf(name, sizeof name, "qunguan-store-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

void report_lock_failure(const std::string& name) {
  report_problem(Problem::kStoreLock,
                 "store lock not taken, changes by other processes may be lost: mutex " + name +
                     ": " + last_system_error());
}

}  // namespace

class StoreLock::Held {
 public:
  explicit Held(HANDLE mutex) : mutex_(mutex) {}
  ~Held() {
    if (owned_) ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  void release() {
    ::ReleaseMutex(mutex_);
    owned_ = false;
  }

  // The mutex's name depends on the store's path alone, so the open handle is always the one
  // other processes use.
  bool retake() {
    const DWORD result = ::WaitForSingleObject(mutex_, INFINITE);
    owned_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return owned_;
  }

 private:
  HANDLE mutex_;
  bool owned_ = true;
};

StoreLock::StoreLock(const GbkText& store_path, Wait wait) {
  // The global namespace reaches hosts in other sessions of the same user; where the system
  // refuses it, the session's own namespace still serves the hosts of this session.
  const std::string name = mutex_name(store_path);
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, ("Global\\" + name).c_str());
  if (mutex == nullptr) mutex = ::CreateMutexA(nullptr, FALSE, ("Local\\" + name).c_str());
  if (mutex == nullptr) {
    report_lock_failure(name);
    return;
  }
  // A mutex abandoned by a process that died holding it is ours now: the store was replaced
  // whole or not at all, so there is nothing to repair.
  const DWORD result = ::WaitForSingleObject(mutex, wait == Wait::kNo ? 0 : INFINITE);
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
    if (result == WAIT_FAILED) report_lock_failure(name);
    ::CloseHandle(mutex);
    return;
  }
  held_ = std::make_unique<Held>(mutex);
  holding_ = true;
}

StoreLock::~StoreLock() = default;

void StoreLock::release() {
  held_->release();
  holding_ = false;
}

bool StoreLock::retake(const GbkText& /*store_path*/) {
  holding_ = held_ != nullptr && held_->retake();
  return holding_;
}

}  // namespace qunguan
