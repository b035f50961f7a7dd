#include "store/profile_services_win32.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "store/profile_store.h"
#include "store/section_entries.h"
#include "text/primitives.h"

namespace qunguan {
namespace {

// The buffer of a section read at most (a larger section is read key by key).
constexpr std::size_t kLargestSectionBuffer = 32 * 1024 * 1024;

}  // namespace

GbkText ProfileServices::read(const GbkText& path, std::string_view section, std::string_view key) {
  const GbkText section_name = make_text(section);
  const GbkText key_name = make_text(key);
  // One byte more than the longest value, for the terminating NUL.
  GbkText value(kProfileValueLimit + 1, '\0');
  const DWORD length =
      ::GetPrivateProfileStringA(section_name.c_str(), key_name.c_str(), "", value.data(),
                                 static_cast<DWORD>(value.size()), path.c_str());
  // A value longer than the buffer comes back cut; when the cut falls inside a two-byte
  // character the profile API may end the text one byte early and count that byte all the same,
  // so the text ends at its first NUL rather than at the count returned.
  value.resize(length);
  value.resize(value.find('\0') == GbkText::npos ? length : value.find('\0'));
  return value;
}

// Every call of the profile API finds and checks the file anew, which costs far more than going
// through the section's entries, even with thousands of warning counts among them.
void ProfileServices::read_each(const GbkText& path, std::string_view section,
                                const std::string_view* keys, GbkText* values, std::size_t count) {
  const GbkText section_name = make_text(section);
  std::optional<GbkText> entries;
  std::size_t size = section_buffer_.load(std::memory_order_relaxed);
  for (;;) {
    GbkText buffer(size, '\0');
    const DWORD length = ::GetPrivateProfileSectionA(section_name.c_str(), buffer.data(),
                                                     static_cast<DWORD>(size), path.c_str());
    // A list that did not fit comes back cut, with a length of two less than the buffer.
    if (length + 2 < size) {
      buffer.resize(length);
      entries = std::move(buffer);
      break;
    }
    if (size >= kLargestSectionBuffer) break;
    size *= 2;
    section_buffer_.store(size, std::memory_order_relaxed);
  }
  if (!entries) {
    // A section of more than kLargestSectionBuffer bytes: one key at a time.
    for (std::size_t i = 0; i < count; ++i) values[i] = read(path, section, keys[i]);
    return;
  }
  values_in_section_entries(*entries, keys, values, count);
  // A value at the limit comes back cut as a read of the key alone cuts it.
  for (std::size_t i = 0; i < count; ++i) {
    if (values[i].size() >= kProfileValueLimit - 1) values[i] = read(path, section, keys[i]);
  }
}

void ProfileServices::forget(const GbkText& path) {
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace qunguan
