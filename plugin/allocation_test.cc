// The module's operator new: running out of memory anywhere, not only in a text, ends through
// fatal_error with the number of bytes asked for, never with an exception. Linked into this test
// program as into the module.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// More than any machine has, and within every container's max_size().
constexpr std::size_t kHuge = std::size_t{1} << (sizeof(std::size_t) == 8 ? 60 : 29);

struct alignas(64) Wide {
  char bytes[64];
};

// Where an allocation's address goes, so that the compiler cannot leave the allocation out.
void* volatile sink;

TEST(Allocation, RunningOutOfMemoryEndsThroughTheFatalError) {
  struct Case {
    const char* what;
    std::function<void()> allocate;
    std::size_t bytes;  // as the message gives them
  };
  const Case cases[] = {
      {"std::vector<int>", [] { std::vector<int>().reserve(kHuge); }, kHuge * sizeof(int)},
      // std::string's storage is made inside the C++ runtime: the replacement must serve it too.
      {"std::string", [] { std::string().reserve(kHuge); }, kHuge + 1},
      {"std::make_unique<char[]>", [] { sink = std::make_unique<char[]>(kHuge).get(); }, kHuge},
      {"an over-aligned array", [] { sink = std::make_unique<Wide[]>(kHuge / 64).get(); }, kHuge},
  };
  for (const Case& c : cases) {
    const std::string message = "分配 " + std::to_string(c.bytes) + " 字节内存失败!";
    EXPECT_EXIT(c.allocate(), ::testing::ExitedWithCode(255), message) << c.what;
  }
}

TEST(Allocation, OrdinaryAllocationsWork) {
  std::vector<Wide> wide(3);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.data()) % alignof(Wide), 0u);
  std::string text(1000, 'x');
  text += text;
  EXPECT_EQ(text.size(), 2000u);
  auto nothrow = std::unique_ptr<char[]>(new (std::nothrow) char[16]);
  EXPECT_NE(nothrow, nullptr);
}

}  // namespace
