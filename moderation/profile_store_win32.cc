#include <windows.h>

#include "moderation/profile_store.h"

namespace qunguan {

// The system's services keep nothing between calls that the module would have to own.
class ProfileFiles::State {};

ProfileFiles::ProfileFiles() = default;
ProfileFiles::~ProfileFiles() = default;

GbkText ProfileFiles::read(const GbkText& path, std::string_view section, std::string_view key) {
  const GbkText section_name = make_text(section);
  const GbkText key_name = make_text(key);
  // One byte more than the longest value, for the terminating NUL.
  GbkText value(kProfileValueLimit + 1, '\0');
  const DWORD length =
      ::GetPrivateProfileStringA(section_name.c_str(), key_name.c_str(), "", value.data(),
                                 static_cast<DWORD>(value.size()), path.c_str());
  // A value longer than the buffer comes back cut; when the cut falls inside a two-byte
  // character the services may end the text one byte early and count that byte all the same,
  // so the text ends at its first NUL rather than at the count returned.
  value.resize(length);
  value.resize(value.find('\0') == GbkText::npos ? length : value.find('\0'));
  return value;
}

bool ProfileFiles::write(const GbkText& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  // Never a null value: that would delete the key instead of storing the empty text.
  const GbkText section_name = make_text(section);
  const GbkText key_name = make_text(key);
  const GbkText value_text = make_text(value);
  return ::WritePrivateProfileStringA(section_name.c_str(), key_name.c_str(), value_text.c_str(),
                                      path.c_str()) != 0;
}

GbkText profile_read(const GbkText& path, std::string_view section, std::string_view key) {
  return ProfileFiles().read(path, section, key);
}

bool profile_write(const GbkText& path, std::string_view section, std::string_view key,
                   std::string_view value) {
  return ProfileFiles().write(path, section, key, value);
}

}  // namespace qunguan
