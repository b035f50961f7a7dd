// Reads of profile files through the Windows profile API (GetPrivateProfileStringA and its kin)
// itself (GetPrivateProfileStringA, GetPrivateProfileSectionA), with the module's rules on top: a
// value ends at its first NUL and is cut to kProfileValueLimit bytes as the profile API cuts it.
// The Windows store answers from its cache; it reads through these when a file holds bytes whose
// reading only the profile API can tell (see services_reading.h), and its tests hold the cache to
// what these give.
#ifndef QUNGUAN_STORE_PROFILE_SERVICES_WIN32_H_
#define QUNGUAN_STORE_PROFILE_SERVICES_WIN32_H_

#include <atomic>
#include <cstddef>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan {

class ProfileServices {
 public:
  // The value under `key` in `section` of the file at `path`: one GetPrivateProfileStringA.
  GbkText read(const GbkText& path, std::string_view section, std::string_view key);

  // The values of `count` keys of one section, each as read() gives it, from one
  // GetPrivateProfileSectionA (and a read() of each value that reaches the limit, which the
  // section's list does not cut as a read of the key does).
  void read_each(const GbkText& path, std::string_view section, const std::string_view* keys,
                 GbkText* values, std::size_t count);

  // Makes the profile API drop what it keeps of the file at `path`, so that its next read of it
  // reads it again: WritePrivateProfileStringA(NULL, NULL, NULL, path). The profile API of some
  // systems (Wine's among them) keeps a parsed file for as long as its last-write time stays the
  // same, and an edit that keeps that time (a tool that preserves times, a file renamed over with
  // the old time) would never be seen. Nothing is written: the profile API keeps no change of it.
  void forget(const GbkText& path);

 private:
  // How large a buffer the last section read needed, so that the next read of a large section
  // is one call, not several.
  std::atomic<std::size_t> section_buffer_{64 * 1024};
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_PROFILE_SERVICES_WIN32_H_
