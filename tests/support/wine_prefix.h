#pragma once
// What the Wine prefix a test runs in promises. The test prefixes are 64-bit ones, where the
// 32-bit program runs under WOW64, unless the test runs in the pure 32-bit prefix, which sets
// NALO_EXPECT_WOW64=0 (tests/CMakeLists.txt).
#include <cstdlib>
#include <string_view>

namespace nalo::test {

inline bool ExpectWow64() {
  const char* value = std::getenv("NALO_EXPECT_WOW64");
  return !(value && std::string_view(value) == "0");
}

}  // namespace nalo::test
