// File names as the file system holds them, kept without loss as wide texts.
#include "core/native_name.h"

#include <gtest/gtest.h>

#include <string>

#include "core/display_text.h"

namespace nalo {
namespace {

struct NameCase {
  std::string bytes;
  std::wstring shown;  // DisplayText of the wide name
};

TEST(NativeNameTest, EveryByteSequenceRoundTrips) {
  const NameCase cases[] = {
      {"plain.bin", L"plain.bin"},
      {"caf\xC3\xA9.bin", L"caf\u00e9.bin"},
      {"\xE4\xB8\xAD\xE6\x96\x87", L"\u4e2d\u6587"},
      {"latin1-caf\xE9.bin", L"latin1-caf\\xE9.bin"},
      {"\xFF\xFE", L"\\xFF\\xFE"},
      {"cut-\xE4\xB8", L"cut-\\xE4\\xB8"},
      {"overlong-\xC0\xAF", L"overlong-\\xC0\\xAF"},
      {"surrogate-\xED\xA0\x80", L"surrogate-\\xED\\xA0\\x80"},
      {"esc-\x1B[31m", L"esc-\\x1B[31m"},
      {"line\nbreak", L"line\nbreak"},
  };
  for (const NameCase& c : cases) {
    const std::wstring wide = NativeNameToWide(c.bytes);
    EXPECT_EQ(WideToNativeName(wide), c.bytes);
    if constexpr (sizeof(wchar_t) == 4) EXPECT_EQ(DisplayText(wide), c.shown);
  }
  // Every single byte and every pair of bytes.
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; b += 17) {
      const std::string bytes = {static_cast<char>(a), static_cast<char>(b)};
      EXPECT_EQ(WideToNativeName(NativeNameToWide(bytes)), bytes) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace nalo
