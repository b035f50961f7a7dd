// A few lines of checking for the Windows test programs, which run under Wine where no test
// framework is at hand. Each failed check prints what differed; the program ends with the line
// "N passed, N failed" and a non-zero exit status when anything failed.
#ifndef QUNGUAN_TESTS_WINDOWS_CHECK_H_
#define QUNGUAN_TESTS_WINDOWS_CHECK_H_

#include <cstdio>
#include <string>

namespace testhost {

class Checks {
 public:
  // Records one check; `what` names it in the failure message.
  bool expect(bool ok, const std::string& what) {
    if (ok) {
      ++passed_;
    } else {
      ++failed_;
      std::printf("FAILED: %s\n", what.c_str());
    }
    return ok;
  }

  bool expect_equal(const std::string& got, const std::string& want, const std::string& what) {
    if (got == want) return expect(true, what);
    return expect(false, what + "\n  got:  " + hex(got) + "\n  want: " + hex(want));
  }

  // Prints the closing line and gives the exit status.
  int finish() const {
    std::printf("%d passed, %d failed\n", passed_, failed_);
    std::fflush(stdout);
    return failed_ == 0 ? 0 : 1;
  }

  static std::string hex(const std::string& bytes) {
    std::string out;
    char digits[4];
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
      } else {
        std::snprintf(digits, sizeof digits, "%02X", c);
        out += "\\x";
        out += digits;
      }
    }
    return out;
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace testhost

#endif  // QUNGUAN_TESTS_WINDOWS_CHECK_H_
