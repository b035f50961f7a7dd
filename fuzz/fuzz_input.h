// Reading the parts of one fuzz input: small numbers and texts, front to back. Runs out quietly:
// past the end every number is 0 and every text empty, so any input is a valid one. The format
// is the kept corpora's: change it and they lose their meaning.
#ifndef QUNGUAN_FUZZ_FUZZ_INPUT_H_
#define QUNGUAN_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/gbk_text.h"

namespace qunguan_fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 at the end.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  // A number in [0, count), from one byte. REQUIRES: 0 < count <= 256.
  int choice(int count) { return byte() % count; }

  // A text whose length comes from one byte (at most `max_length`, at most what is left).
  qunguan::GbkText text(std::size_t max_length = 255) {
    std::size_t length = byte();
    if (length > max_length) length = length % (max_length + 1);
    return take(length);
  }

  // Everything that is left.
  qunguan::GbkText rest() { return take(rest_.size()); }

 private:
  // A text holds no NUL byte: each one of the input becomes '0', which keeps the length.
  qunguan::GbkText take(std::size_t length) {
    if (length > rest_.size()) length = rest_.size();
    qunguan::GbkText text = qunguan::make_text(rest_.substr(0, length));
    rest_.remove_prefix(length);
    for (char& c : text) {
      if (c == '\0') c = '0';
    }
    return text;
  }

  std::string_view rest_;
};

}  // namespace qunguan_fuzz

#endif  // QUNGUAN_FUZZ_FUZZ_INPUT_H_
