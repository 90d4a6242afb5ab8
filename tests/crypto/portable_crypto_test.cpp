/*
 * Tests the portable TRSA and THash front ends. Hashes of memory and of files come back as
 * lower-case hex text, and missing input, unreadable files and unknown kinds give empty text.
 * CryptStream RC4-enciphers vectors or streams with a key derived from a pass phrase. The cipher
 * tests compare it with Rc4 over DeriveRc4Key's key, show that one key stream runs over the whole
 * source, that the same phrase restores the bytes, and that null arguments change nothing.
 */
#include "crypto/portable_crypto.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "crypto/digest.h"
#include "crypto/rc4.h"
#include "crypto_test_util.h"

namespace nalo::portable {
namespace {

using test::BytesOf;
using test::RandomBytes;
using test::ScratchFolder;

// Pass phrase shared by the cipher tests; its bytes are the input to the key derivation.
constexpr char kPassPhrase[] = "{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}";

// Reference SHA-1 text made from Sha1 and HashToText, independent of the file-reading path under
// test.
std::wstring Sha1Text(const std::vector<uint8_t>& bytes) {
  const auto value = Sha1(bytes.data(), bytes.size());
  return HashToText(value.data(), value.size());
}

TEST(PortableHashTest, MemoryHashesOfEachKind) {
  const std::string abc = "abc";
  EXPECT_EQ(TRSA::CreateHash(htSHA, BytesOf(abc), 3), L"a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(TRSA::CreateHash(htSHA1, BytesOf(abc), 3), L"a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(TRSA::CreateHash(htMD5, BytesOf(abc), 3), L"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(TRSA::CreateHash(htMD4, BytesOf(abc), 3), L"a448017aaf21d8525fc10ae87aa6729d");
  // An extra third argument leaves the SHA-1 of "abc" unchanged.
  EXPECT_EQ(THash::CreateSHA(BytesOf(abc), 3, 12345), L"a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(PortableHashTest, NoBytesIsTheEmptyMessageNoPointerIsNoHash) {
  const uint8_t byte = 0;
  EXPECT_EQ(THash::CreateSHA(&byte, 0), L"da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(TRSA::CreateHash(htMD5, &byte, 0), L"d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(THash::CreateSHA(nullptr, 0), L"");
  // A null pointer is refused even with a non-zero length, rather than read.
  EXPECT_EQ(TRSA::CreateHash(htSHA, nullptr, 10), L"");
  // An unknown kind gives empty text even for valid bytes.
  EXPECT_EQ(TRSA::CreateHash(static_cast<THashType>(4), &byte, 1), L"");
}

// Sizes around the 32767-byte read blocks and the 64-byte digest blocks.
TEST(PortableHashTest, FileHashEqualsMemoryHash) {
  ScratchFolder folder;
  // Each size also seeds its own random bytes, so every file differs and a failing size can be
  // reproduced.
  for (size_t size : {0u, 1u, 511u, 512u, 513u, 32766u, 32767u, 32768u, 65534u, 65535u, 100000u}) {
    const auto bytes = RandomBytes(size, static_cast<uint32_t>(size));
    const std::wstring file = folder.WriteFile(std::to_string(size) + ".bin", bytes);
    // The file path and the memory path must agree for every size, including the empty file.
    EXPECT_EQ(THash::CreateSHAFileHash(file), Sha1Text(bytes)) << size;
    const uint8_t none = 0;  // an empty vector may have no data pointer
    EXPECT_EQ(TRSA::CreateFileHash(htMD5, file),
              TRSA::CreateHash(htMD5, bytes.empty() ? &none : bytes.data(), static_cast<uint32_t>(bytes.size())))
        << size;
  }
}

TEST(PortableHashTest, FileNameWithNonAsciiCharacters) {
  ScratchFolder folder;
  const std::vector<uint8_t> bytes = {'a', 'b', 'c'};
  // A UTF-8 name with multi-byte characters reaches the hash as the wide text WideName builds, and
  // must still open.
  const std::wstring file = folder.WriteFile("Pr\xc3\xbc" "fung \xe2\x82\xac.txt", bytes);
  EXPECT_EQ(THash::CreateSHAFileHash(file), L"a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(PortableHashTest, NoFileNoHash) {
  ScratchFolder folder;
  EXPECT_EQ(THash::CreateSHAFileHash(L""), L"");
  EXPECT_EQ(TRSA::CreateFileHash(htSHA, L""), L"");
  EXPECT_EQ(THash::CreateSHAFileHash(folder.WideName("missing.bin")), L"");
  EXPECT_EQ(THash::CreateSHAFileHash(folder.WideName("")), L"");  // the folder itself
  const std::wstring file = folder.WriteFile("x.bin", {1, 2, 3});
  // An unknown kind gives no hash even for a readable file.
  EXPECT_EQ(TRSA::CreateFileHash(static_cast<THashType>(9), file), L"");
}

TEST(PortableCipherTest, RoundTripKeepsTheLength) {
  const auto plain = RandomBytes(1000, 1);
  std::vector<uint8_t> cipher, back;
  // true enciphers and false deciphers. With RC4 both apply the same key stream, so deciphering
  // with the same phrase restores the input.
  TRSA::CryptStream(&plain, &cipher, true, kPassPhrase);
  // The length is kept: the stream cipher adds no padding or header.
  ASSERT_EQ(cipher.size(), 1000u);
  EXPECT_NE(cipher, plain);
  TRSA::CryptStream(&cipher, &back, false, kPassPhrase);
  EXPECT_EQ(back, plain);

  // Another pass phrase does not give the bytes back.
  TRSA::CryptStream(&cipher, &back, false, "{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D65}");
  EXPECT_NE(back, plain);
}

TEST(PortableCipherTest, DerivedKeyExample) {
  const std::vector<uint8_t> zeros(16, 0);
  std::vector<uint8_t> cipher;
  TRSA::CryptStream(&zeros, &cipher, true, kPassPhrase);
  // The same 16 bytes as the Rc4KeyTest measurement, so CryptStream uses DeriveRc4Key's default
  // key.
  EXPECT_EQ(test::ToHex(cipher), "7fe9d729b4be40e584d6f07f80603eaa");
}

// One key stream over the whole source, whatever the 512-byte blocks: the result equals RC4 with
// the derived key over all bytes at once, on both sides of each block boundary.
TEST(PortableCipherTest, KeyStreamRunsOnAcrossBlocks) {
  const auto key = DeriveRc4Key(kPassPhrase);
  for (size_t size : {0u, 1u, 511u, 512u, 513u, 1024u, 1025u, 32767u, 32768u}) {
    const auto plain = RandomBytes(size, static_cast<uint32_t>(size) + 100);
    std::vector<uint8_t> expected = plain;
    // Expected output: one Rc4 object applied to all bytes at once.
    Rc4(key.data(), key.size()).Apply(expected.data(), expected.size());

    std::vector<uint8_t> cipher = {9, 9, 9};  // emptied first
    TRSA::CryptStream(&plain, &cipher, true, kPassPhrase);
    // Sizes 511 to 513 and 1024, 1025 cross the 512-byte blocks. The result must match the one
    // continuous key stream, and the old destination contents must be gone.
    EXPECT_EQ(cipher, expected) << size;

    // The stream overload reads the same bytes from an istream, writes to an ostream and reports
    // success as a bool.
    std::istringstream in(std::string(plain.begin(), plain.end()));
    std::ostringstream out;
    ASSERT_TRUE(TRSA::CryptStream(in, out, true, kPassPhrase)) << size;
    const std::string streamed = out.str();
    EXPECT_EQ(std::vector<uint8_t>(streamed.begin(), streamed.end()), expected) << size;
  }
}

TEST(PortableCipherTest, MissingStreamsChangeNothing) {
  const std::vector<uint8_t> plain = {1, 2, 3};
  std::vector<uint8_t> dest = {7, 7};
  // A null source leaves the destination as it was.
  TRSA::CryptStream(nullptr, &dest, true, kPassPhrase);
  EXPECT_EQ(dest, (std::vector<uint8_t>{7, 7}));
  // A null destination is accepted without writing anywhere.
  TRSA::CryptStream(&plain, nullptr, true, kPassPhrase);
  EXPECT_EQ(plain, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(PortableCipherTest, SourceAndDestinationMayBeTheSameVector) {
  const auto plain = RandomBytes(700, 5);
  std::vector<uint8_t> expected;
  TRSA::CryptStream(&plain, &expected, true, "pass");
  std::vector<uint8_t> data = plain;
  // Passing one vector as both source and destination must give the same bytes as separate
  // vectors.
  TRSA::CryptStream(&data, &data, true, "pass");
  EXPECT_EQ(data, expected);
}

TEST(PortableCipherTest, PassPhraseBytesCountAsGiven) {
  const auto plain = RandomBytes(64, 8);
  std::vector<uint8_t> withNul, withoutNul;
  // The explicit length 4 makes the NUL a pass-phrase byte, so the derived key differs.
  TRSA::CryptStream(&plain, &withNul, true, std::string_view("abc\0", 4));
  TRSA::CryptStream(&plain, &withoutNul, true, "abc");
  EXPECT_NE(withNul, withoutNul);  // no terminator is hashed
}

TEST(PortableCipherTest, StreamFailuresAreReported) {
  std::istringstream in("some bytes");
  std::ostringstream out;
  // An output stream in a failed state makes the call return false.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(TRSA::CryptStream(in, out, true, kPassPhrase));
}

}  // namespace
}  // namespace nalo::portable
