#include "platform_logic/registry_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalo {
namespace {

// UTF-16LE bytes of a text given as 16-bit units (so the test means the same on every platform).
std::vector<uint8_t> Utf16Le(std::u16string_view units) {
  std::vector<uint8_t> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

std::wstring ToText(uint32_t type, const std::vector<uint8_t>& data) {
  // Exactly sized heap copy: the sanitizers catch any read past the size.
  if (data.empty()) return RegistryDataToText(type, std::make_unique<uint8_t[]>(1).get(), 0);
  auto copy = std::make_unique<uint8_t[]>(data.size());
  std::copy(data.begin(), data.end(), copy.get());
  return RegistryDataToText(type, copy.get(), data.size());
}

TEST(RegistryDataToText, Strings) {
  using namespace std::string_view_literals;
  for (uint32_t type : {kRegSz, kRegExpandSz, kRegMultiSz}) {
    EXPECT_EQ(L"abc", ToText(type, Utf16Le(u"abc\0"sv))) << type;
    EXPECT_EQ(L"abc", ToText(type, Utf16Le(u"abc"sv))) << type;  // no terminator: ends at the size
    EXPECT_EQ(L"", ToText(type, Utf16Le(u"\0abc"sv))) << type;
    EXPECT_EQ(L"", ToText(type, {})) << type;
    std::vector<uint8_t> odd = Utf16Le(u"ab"sv);
    odd.push_back('c');  // a half code unit at the end is dropped
    EXPECT_EQ(L"ab", ToText(type, odd)) << type;
  }
  EXPECT_EQ(L"%SystemRoot%\\x", ToText(kRegExpandSz, Utf16Le(u"%SystemRoot%\\x\0"sv)));  // not expanded
  EXPECT_EQ(L"one", ToText(kRegMultiSz, Utf16Le(u"one\0two\0\0"sv)));
  EXPECT_EQ(L"Gr\u00FC\u00DFe \u20AC", ToText(kRegSz, Utf16Le(u"Gr\u00FC\u00DFe \u20AC\0"sv)));
  // A character outside the BMP is one wide character on Linux, a surrogate pair on Windows.
  EXPECT_EQ(L"a\U0001F600b", ToText(kRegSz, Utf16Le(u"a\U0001F600b"sv)));
}

TEST(RegistryDataToText, LoneSurrogatesStaySafe) {
  const std::wstring text = ToText(kRegSz, Utf16Le(u"x\xD800y\xDC00"));
  ASSERT_EQ(4u, text.size());
  EXPECT_EQ(L'x', text[0]);
  EXPECT_EQ(L'y', text[2]);
  if constexpr (sizeof(wchar_t) == 2) {
    EXPECT_EQ(0xD800, static_cast<int>(text[1]));
  } else {
    EXPECT_EQ(0xFFFD, static_cast<int>(text[1]));
    EXPECT_EQ(0xFFFD, static_cast<int>(text[3]));
  }
}

TEST(RegistryDataToText, Binary) {
  struct Case {
    std::vector<uint8_t> data;
    std::wstring expected;
  };
  const Case cases[] = {
      {{}, L""},
      {{0xAB}, L""},  // the odd last byte is not shown
      {{0x00, 0xFF}, L"00 ff"},
      {{0x01, 0x23, 0x45, 0x67}, L"01 23 45 67"},
      {{0xDE, 0xAD, 0xBE, 0xEF, 0x99}, L"de ad be ef"},
      {{0x0A, 0xB0, 0x7F}, L"0a b0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ToText(kRegBinary, c.data)) << c.data.size();
}

TEST(RegistryDataToText, Numbers) {
  EXPECT_EQ(L"305419896", ToText(kRegDword, {0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(L"-1", ToText(kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(L"-2147483648", ToText(kRegDword, {0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(L"0", ToText(kRegDword, {0, 0, 0, 0}));
  EXPECT_EQ(L"42", ToText(kRegDword, {42, 0, 0, 0, 0xFF, 0xFF}));  // extra bytes ignored
  EXPECT_EQ(L"256", ToText(kRegDwordBigEndian, {0x00, 0x00, 0x01, 0x00}));
  EXPECT_EQ(L"305419896", ToText(kRegDwordBigEndian, {0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(L"-2", ToText(kRegDwordBigEndian, {0xFF, 0xFF, 0xFF, 0xFE}));
  // Too short for a number: no text rather than bytes from beyond the data.
  EXPECT_EQ(L"", ToText(kRegDword, {1, 2, 3}));
  EXPECT_EQ(L"", ToText(kRegDwordBigEndian, {1}));
}

TEST(RegistryDataToText, OtherTypesGiveEmptyText) {
  const std::vector<uint8_t> data = Utf16Le(u"12345678");
  for (uint32_t type : {kRegNone, kRegLink, 8u, 9u, 10u, kRegQword, 12u, 0xFFFFFFFFu}) {
    EXPECT_EQ(L"", ToText(type, data)) << type;
  }
  EXPECT_EQ(L"", RegistryDataToText(kRegSz, nullptr, 16));
  EXPECT_EQ(L"", RegistryDataToText(kRegBinary, nullptr, 16));
}

TEST(RegistryDataToText, EveryCutLengthOfEveryType) {
  std::vector<uint8_t> full = Utf16Le(u"Value\u00E4\U0001F600 with text");
  for (int i = 0; i < 9; ++i) full.push_back(static_cast<uint8_t>(0xF0 + i));
  for (uint32_t type = 0; type <= 12; ++type) {
    for (size_t n = 0; n <= full.size(); ++n) {
      const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      const std::wstring text = ToText(type, cut);
      if (type == kRegBinary) {
        EXPECT_EQ(n < 2 ? 0 : (n / 2 * 2) * 3 - 1, text.size()) << n;
      } else if (type == kRegSz) {
        EXPECT_LE(text.size(), n / 2) << n;
      }
    }
  }
}

TEST(RegistryDataToText, LargeBinary) {
  const std::vector<uint8_t> data(4097, 0x5A);
  const std::wstring text = ToText(kRegBinary, data);
  EXPECT_EQ(4096u * 3 - 1, text.size());
  EXPECT_EQ(L"5a 5a", text.substr(0, 5));
}

TEST(RegistryAccess, Masks) {
  EXPECT_EQ(9u, RegReadAccessMask(false));
  EXPECT_EQ(0x109u, RegReadAccessMask(true));
}

}  // namespace
}  // namespace nalo
