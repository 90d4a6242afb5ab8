// Base64: the published vectors, line breaks every n characters, strict decoding.
#include "crypto/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "crypto/crypto_test_util.h"

namespace nalo {
namespace {

// Turns a text's characters into bytes, for comparing with the encoder input and the decoded
// output.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, PublishedVectorsBothWays) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    const std::vector<uint8_t> bytes = Bytes(plain);
    EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), encoded);
    // Filled beforehand, so a successful decode is shown to replace the content rather than append
    // to it.
    std::vector<uint8_t> decoded{1, 2, 3};
    std::wstring error;
    ASSERT_TRUE(Base64Decode(encoded, decoded, error)) << encoded << " " << WideToUtf8(error);
    EXPECT_EQ(decoded, bytes) << encoded;
  }
  // 48 bytes make exactly 64 characters with no padding. The expected string has 64 distinct
  // characters, so every 6-bit value appears once and the whole alphabet order, ending in '+' and
  // '/', is checked.
  const std::vector<uint8_t> all = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8b, 0x30, 0xd3, 0x8f,
                                    0x41, 0x14, 0x93, 0x51, 0x55, 0x97, 0x61, 0x96, 0x9b, 0x71, 0xd7, 0x9f,
                                    0x82, 0x18, 0xa3, 0x92, 0x59, 0xa7, 0xa2, 0x9a, 0xab, 0xb2, 0xdb, 0xaf,
                                    0xc3, 0x1c, 0xb3, 0xd3, 0x5d, 0xb7, 0xe3, 0x9e, 0xbb, 0xf3, 0xdf, 0xbf};
  EXPECT_EQ(Base64Encode(all.data(), all.size()), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Base64Test, LineBreaksAfterEveryLineButTheLast) {
  // 57 bytes encode to exactly 76 characters. So 56 and 58 fall on either side of one full line,
  // 114 and 115 around two, and 0 gives empty text with no lines.
  for (const size_t size : {0u, 1u, 56u, 57u, 58u, 114u, 115u, 1000u}) {
    const std::vector<uint8_t> bytes = test::RandomBytes(size, static_cast<uint32_t>(size));
    // A line length of 76 inserts CRLF after each full line. The loop checks that every line but
    // the last is exactly 76 characters and that no break ends the text.
    const std::string text = Base64Encode(bytes.data(), bytes.size(), 76);
    const std::string flat = Base64Encode(bytes.data(), bytes.size());
    std::string rebuilt;
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t end = text.find("\r\n", pos);
      const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      if (end != std::string::npos) {
        EXPECT_EQ(line.size(), 76u) << size;
        EXPECT_LT(end + 2, text.size()) << "no break after the last line, size " << size;
      } else {
        EXPECT_GT(line.size(), 0u);
        EXPECT_LE(line.size(), 76u);
      }
      rebuilt += line;
      pos = end == std::string::npos ? text.size() : end + 2;
    }
    // With the breaks removed, the text equals the unbroken encoding.
    EXPECT_EQ(rebuilt, flat) << size;
    std::vector<uint8_t> decoded;
    std::wstring error;
    ASSERT_TRUE(Base64Decode(text, decoded, error)) << WideToUtf8(error);
    EXPECT_EQ(decoded, bytes);
  }
}

TEST(Base64Test, DecodingIsStrict) {
  struct Case {
    const char* text;
    const char* bytes;  // null: refused
  };
  // Spaces, tabs, CR and LF are skipped anywhere, even inside a group of four. Refused cases: a
  // length that is not a multiple of four, characters outside the standard alphabet, padding
  // followed by data, three padding characters, non-zero bits left over under padding, control
  // bytes and non-ASCII bytes.
  const Case cases[] = {
      {" Zm9v\r\nYmFy \t", "foobar"},
      {"Zm 9v", "foo"},
      {"Zm9", nullptr},
      {"Zm9vY", nullptr},
      {"Zm9v*mFy", nullptr},
      {"Zm9v-mFy", nullptr},
      {"Zg==Zg==", nullptr},
      {"Z===", nullptr},
      {"Zg=a", nullptr},
      {"Zh==", nullptr},
      {"Zm9=", nullptr},
      {"Zm8=\x01", nullptr},
      {"\xC3\xA4\x41\x41", nullptr},
  };
  for (const Case& c : cases) {
    // One byte beforehand shows that a refused text leaves the output unchanged.
    std::vector<uint8_t> decoded{9};
    std::wstring error;
    const bool ok = Base64Decode(c.text, decoded, error);
    if (c.bytes) {
      ASSERT_TRUE(ok) << c.text << " " << WideToUtf8(error);
      EXPECT_EQ(decoded, Bytes(c.bytes));
    } else {
      EXPECT_FALSE(ok) << c.text;
      // Every refusal message starts with this prefix.
      EXPECT_EQ(error.rfind(L"not Base64: ", 0), 0u) << WideToUtf8(error);
      EXPECT_EQ(decoded, std::vector<uint8_t>{9}) << "untouched on failure";
    }
  }
  std::vector<uint8_t> decoded;
  std::wstring error;
  ASSERT_FALSE(Base64Decode("Zm9v\r\nYm*y", decoded, error));
  // The offset counts from the start of the whole text, CR and LF included: 'Zm9v' takes 0 to 3,
  // CRLF 4 and 5, 'Ym' 6 and 7, so '*' is at 8.
  EXPECT_NE(error.find(L"'*' at offset 8"), std::wstring::npos) << WideToUtf8(error);
}

}  // namespace
}  // namespace nalo
