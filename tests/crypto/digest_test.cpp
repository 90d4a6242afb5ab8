/*
 * Checks the MD4, MD5 and SHA-1 digests from CreateDigest against published vectors, across every
 * message length up to 200 bytes, and with input split into pieces. htSHA and htSHA1 both yield
 * the 20-byte SHA-1. Final returns the digest and leaves the object ready for a new message.
 * Unknown kinds give null, and HashToText writes lower-case hex.
 */
#include "crypto/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "crypto_test_util.h"

namespace nalo {
namespace {

using test::ToHex;

struct DigestCase {
  THashType type;
  std::string message;
  const char* digest;
};

// Hashes the whole message in one Update call and returns the digest as lower-case hex.
std::string HexOf(THashType type, std::string_view message) {
  auto digest = CreateDigest(type);
  digest->Update(message.data(), message.size());
  return ToHex(digest->Final());
}

// FIPS 180 SHA-1 examples, RFC 1321 (MD5) and RFC 1320 (MD4) test suites.
TEST(DigestTest, PublishedVectors) {
  // 100 digits; the first 80 form the last message of the MD4 and MD5 suites.
  const std::string digits = "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";
  const std::string eightyDigits = digits.substr(0, 80);
  const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The two-block SHA-1 message goes through htSHA, showing it selects the same algorithm as
  // htSHA1. The million 'a' message passes through many 64-byte blocks in a single Update.
  const DigestCase cases[] = {
      {htSHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {htSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {htSHA, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {htSHA1, std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {htMD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {htMD5, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {htMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {htMD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {htMD5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {htMD5, alnum, "d174ab98d277d9f5a5611c2c9f419d9f"},
      {htMD5, eightyDigits, "57edf4a22be3c955ac49da2e2107b67a"},
      {htMD4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {htMD4, "a", "bde52cb31de33e46245e05fbdbd6fb24"},
      {htMD4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {htMD4, "message digest", "d9130a8164549fe818874806e1c7014b"},
      {htMD4, "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
      {htMD4, alnum, "043f8582f241db351ce627e153e7f0e4"},
      {htMD4, eightyDigits, "e33b4ddc9c38f2199c3e7b164fcc0536"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexOf(c.type, c.message), c.digest) << "type " << c.type << ", " << c.message.size() << " bytes";
  }
}

// Every message length from 0 to 200 bytes crosses each padding case (the length field in the
// same block, in the next block, exactly filling blocks). The digests of all 201 messages are
// joined as hex text and that text is hashed with SHA-1; the references come from an independent
// implementation.
TEST(DigestTest, EveryLengthAroundTheBlockSize) {
  const struct {
    THashType type;
    const char* joined;
  } cases[] = {
      {htSHA1, "fd79730aeac91eb4b5c69ad92ffae67091f61970"},
      {htMD5, "9abc9d999c679a497d3042d54c5805580d717961"},
      {htMD4, "140e83a9935b6bb141badff081d73a06c7a8312e"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (size_t n = 0; n <= 200; ++n) {
      std::string message;
      // Byte k is (k*7+3) mod 256, so each length's message is a prefix of the next and the whole
      // set is reproducible without a random generator.
      for (size_t k = 0; k < n; ++k) message += static_cast<char>((k * 7 + 3) & 0xFF);
      joined += HexOf(c.type, message);
    }
    // Hashing the 201 joined hex digests folds all results into one reference per kind; one wrong
    // digest changes it.
    EXPECT_EQ(ToHex(Sha1(joined.data(), joined.size())), c.joined) << "type " << c.type;
  }
}

// However the input is cut into pieces, the digest is that of the whole.
TEST(DigestTest, PiecesGiveTheDigestOfTheWhole) {
  const auto data = test::RandomBytes(1000, 7);
  for (THashType type : {htMD4, htMD5, htSHA1}) {
    const std::string whole = HexOf(type, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    // 63, 64 and 65 straddle the 64-byte block. 1 and 3 force buffering of partial blocks. 3, 63,
    // 65 and 127 leave a short last piece, because 1000 is not a multiple of them.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 127u, 500u}) {
      auto digest = CreateDigest(type);
      for (size_t offset = 0; offset < data.size(); offset += piece) {
        // min keeps the last piece inside the data.
        digest->Update(data.data() + offset, std::min(piece, data.size() - offset));
      }
      EXPECT_EQ(ToHex(digest->Final()), whole) << "type " << type << ", pieces of " << piece;
    }
  }
}

TEST(DigestTest, FinalStartsOver) {
  Sha1Digest digest;
  digest.Update("xyz", 3);
  (void)digest.Final();
  digest.Update("abc", 3);
  // This equals the SHA-1 of "abc" alone, so nothing of "xyz" survived the first Final.
  EXPECT_EQ(ToHex(digest.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A Final with no Update since gives the digest of the empty message.
  EXPECT_EQ(ToHex(digest.Final()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(DigestTest, KindsAndSizes) {
  EXPECT_EQ(CreateDigest(htMD4)->DigestBytes(), 16u);
  EXPECT_EQ(CreateDigest(htMD5)->DigestBytes(), 16u);
  EXPECT_EQ(CreateDigest(htSHA)->DigestBytes(), 20u);
  EXPECT_EQ(CreateDigest(htSHA1)->DigestBytes(), 20u);
  // Values beyond the four kinds above get no digest object.
  EXPECT_EQ(CreateDigest(static_cast<THashType>(4)), nullptr);
  EXPECT_EQ(CreateDigest(static_cast<THashType>(-1)), nullptr);
}

TEST(HashTextTest, LowerCaseHexInByteOrder) {
  const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  EXPECT_EQ(HashToText(bytes, sizeof(bytes)), L"000fa5ff10");
  EXPECT_EQ(HashToText(bytes, 0), L"");
  // A null pointer yields empty text even when a length is given.
  EXPECT_EQ(HashToText(nullptr, 3), L"");
}

}  // namespace
}  // namespace nalo
