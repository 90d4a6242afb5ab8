// TRSA and THash through CryptoAPI against the portable code, byte for byte.
#include "crypto/rsa_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "crypto/digest.h"
#include "crypto/portable_crypto.h"
#include "crypto/rc4.h"
#include "crypto_test_util.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

using test::BytesOf;
using test::RandomBytes;
using test::ScratchFolder;

constexpr char kPassPhrase[] = "{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}";

// Sizes straddle the 64-byte block of MD4, MD5 and SHA-1: 55 is the longest message whose length
// padding still fits one block, and 56 needs a second. The rest sit on and beside powers of two up
// to 65536, plus one size past them all.
const size_t kSizes[] = {0, 1, 2, 55, 56, 63, 64, 65, 511, 512, 513, 1000, 4096, 32766, 32767, 32768, 65535, 70001};

TEST(RsaWinTest, MemoryHashesEqualThePortableOnes) {
  for (THashType type : {htMD4, htMD5, htSHA, htSHA1}) {
    for (size_t size : kSizes) {
      // One byte more than is hashed keeps data() non-null even at size 0, and the hash must stop
      // at count rather than reading the whole buffer. The seed mixes size and type, so each pair
      // hashes its own data.
      const auto bytes = RandomBytes(size + 1, static_cast<uint32_t>(size * 4 + type));
      const auto count = static_cast<uint32_t>(size);
      const std::wstring system = TRSA::CreateHash(type, bytes.data(), count);
      // The text is lowercase hex, two characters per digest byte: 32 for the 128-bit MD4 and MD5
      // digests, 40 for the 160-bit SHA types.
      EXPECT_EQ(system.size(), type == htMD4 || type == htMD5 ? 32u : 40u);
      EXPECT_EQ(system, portable::TRSA::CreateHash(type, bytes.data(), count)) << "type " << type << ", " << size;
    }
  }
}

TEST(RsaWinTest, PublishedDigestsAndEdgeCases) {
  const std::string abc = "abc";
  // The 77 passed to CreateSHA must leave the digest of the three bytes unchanged.
  EXPECT_EQ(THash::CreateSHA(BytesOf(abc), 3, 77), L"a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(TRSA::CreateHash(htMD5, BytesOf(abc), 3), L"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(TRSA::CreateHash(htMD4, BytesOf(abc), 3), L"a448017aaf21d8525fc10ae87aa6729d");
  // Zero bytes: the digest of the empty message, not the empty text.
  EXPECT_EQ(THash::CreateSHA(BytesOf(abc), 0), L"da39a3ee5e6b4b0d3255bfef95601890afd80709");
  // A null pointer with zero count gives empty text, unlike the non-null pointer with zero count
  // just above, which gives a real digest.
  EXPECT_EQ(THash::CreateSHA(nullptr, 0), L"");
  // A type outside the enumeration gives empty text rather than some default digest.
  EXPECT_EQ(TRSA::CreateHash(static_cast<THashType>(4), BytesOf(abc), 3), L"");
}

// The expected text comes from the standalone Sha1 and HashToText, so each file hasher is checked
// against a third implementation. MD4 is only checked between the two.
TEST(RsaWinTest, FileHashEqualsThePortableSha1) {
  ScratchFolder folder;
  for (size_t size : kSizes) {
    const auto bytes = RandomBytes(size, static_cast<uint32_t>(size) + 3);
    const std::wstring file = folder.WriteFile(std::to_string(size) + ".bin", bytes);
    const auto digest = Sha1(bytes.data(), bytes.size());
    const std::wstring expected = HashToText(digest.data(), digest.size());
    EXPECT_EQ(THash::CreateSHAFileHash(file), expected) << size;
    EXPECT_EQ(portable::THash::CreateSHAFileHash(file), expected) << size;
    EXPECT_EQ(TRSA::CreateFileHash(htMD4, file), portable::TRSA::CreateFileHash(htMD4, file)) << size;
  }
}

// An empty name, a missing file, a folder and an unknown type all report failure as empty text
// rather than a digest.
TEST(RsaWinTest, NoFileNoHash) {
  ScratchFolder folder;
  EXPECT_EQ(THash::CreateSHAFileHash(L""), L"");
  EXPECT_EQ(TRSA::CreateFileHash(htSHA, L""), L"");
  EXPECT_EQ(THash::CreateSHAFileHash(folder.WideName("missing.bin")), L"");
  // WideName("") names the scratch folder itself, which cannot be opened as a file.
  EXPECT_EQ(THash::CreateSHAFileHash(folder.WideName("")), L"");  // a folder
  const std::wstring file = folder.WriteFile("x.bin", {1, 2, 3});
  EXPECT_EQ(TRSA::CreateFileHash(static_cast<THashType>(9), file), L"");
}

// The file is opened for reading with read sharing only: a handle that denies reading, or one
// that writes, keeps it out; another reader does not.
TEST(RsaWinTest, FileHeldByAnotherHandle) {
  ScratchFolder folder;
  const auto bytes = RandomBytes(40000, 21);
  const std::wstring file = folder.WriteFile("held.bin", bytes);
  const std::wstring expected = portable::THash::CreateSHAFileHash(file);
  // A 40-character reference guarantees that the cases expecting empty text cannot pass just
  // because every hasher failed.
  ASSERT_EQ(expected.size(), 40u);
  // Each case opens a second handle with this access and sharing, and says whether hashing must
  // still succeed. Write access blocks the hash even when that handle shares reading and writing.
  const struct {
    DWORD access;
    DWORD share;
    bool hashed;
  } cases[] = {
      {GENERIC_READ, 0, false},
      {GENERIC_READ | GENERIC_WRITE, 0, false},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const auto& c : cases) {
    // The handle is closed at the end of each iteration, so each case sees only its own handle.
    UniqueFileHandle other(
        ::CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other) << ::GetLastError();
    EXPECT_EQ(THash::CreateSHAFileHash(file), c.hashed ? expected : L"") << c.access << "/" << c.share;
  }
  EXPECT_EQ(THash::CreateSHAFileHash(file), expected);  // all handles closed again
}

// Enciphering through CryptoAPI and through the portable code, in both directions.
TEST(RsaWinTest, CipherEqualsThePortableOne) {
  // The pass phrases cover an empty one and a 300-byte one. The explicit length 5 keeps the
  // embedded NUL and the high bytes in the string.
  const std::string passPhrases[] = {kPassPhrase, "", "password", std::string("\x00\xff\x80 \xe4", 5),
                                     std::string(300, 'k')};
  for (const auto& passPhrase : passPhrases) {
    for (size_t size : {0u, 1u, 16u, 511u, 512u, 513u, 1000u, 1536u, 32767u, 32768u, 40000u}) {
      const auto plain = RandomBytes(size, static_cast<uint32_t>(size * 31 + passPhrase.size()));
      std::vector<uint8_t> system, portableCipher, back;
      TRSA::CryptStream(&plain, &system, true, passPhrase);
      portable::TRSA::CryptStream(&plain, &portableCipher, true, passPhrase);
      // The cipher keeps the length: n bytes in, n bytes out, including 0.
      ASSERT_EQ(system.size(), size);
      EXPECT_EQ(system, portableCipher) << passPhrase.size() << "-byte pass phrase, " << size;

      // Each side deciphers the other's output, so agreement cannot hide a mistake made the same
      // way in only one direction. back is reused because each call replaces its contents.
      TRSA::CryptStream(&portableCipher, &back, false, passPhrase);
      EXPECT_EQ(back, plain) << size;
      portable::TRSA::CryptStream(&system, &back, false, passPhrase);
      EXPECT_EQ(back, plain) << size;
    }
  }
}

// Pins the output for one fixed input, so a change in key derivation is caught even if both
// implementations change together.
TEST(RsaWinTest, DerivedKeyExample) {
  const std::vector<uint8_t> zeros(16, 0);
  std::vector<uint8_t> cipher;
  TRSA::CryptStream(&zeros, &cipher, true, kPassPhrase);
  EXPECT_EQ(test::ToHex(cipher), "7fe9d729b4be40e584d6f07f80603eaa");
}

TEST(RsaWinTest, CipherStreamsEdgeCases) {
  const auto plain = RandomBytes(600, 2);
  std::vector<uint8_t> dest = {5, 5, 5};
  // A null source returns without touching the destination, which keeps its three bytes.
  TRSA::CryptStream(nullptr, &dest, true, kPassPhrase);
  EXPECT_EQ(dest, (std::vector<uint8_t>{5, 5, 5}));
  // A null destination must simply return; nothing else is checked.
  TRSA::CryptStream(&plain, nullptr, true, kPassPhrase);

  std::vector<uint8_t> expected;
  portable::TRSA::CryptStream(&plain, &expected, true, kPassPhrase);
  std::vector<uint8_t> data = plain;
  // Source and destination may be the same vector, and the result equals the one computed
  // separately.
  TRSA::CryptStream(&data, &data, true, kPassPhrase);
  EXPECT_EQ(data, expected);

  const std::vector<uint8_t> empty;
  // An empty source clears the destination rather than leaving the old bytes.
  TRSA::CryptStream(&empty, &dest, true, kPassPhrase);
  EXPECT_TRUE(dest.empty());
}

// The Base provider derives a 40-bit key with 11 zero bytes of salt; naming it explicitly shows
// that the portable layout of that key matches too.
TEST(RsaWinTest, BaseProviderKeyLayout) {
  UniqueCryptProv provider;
  // A verify context needs no key container; the Base provider is named so that its 40-bit
  // derivation is used.
  ASSERT_TRUE(::CryptAcquireContextW(provider.put(), nullptr, MS_DEF_PROV_W, PROV_RSA_FULL,
                                     CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET));
  UniqueCryptHash hash;
  ASSERT_TRUE(::CryptCreateHash(provider.get(), CALG_SHA1, 0, 0, hash.put()));
  const std::string passPhrase = kPassPhrase;
  // Only the characters of the pass phrase are hashed, with no terminating NUL.
  ASSERT_TRUE(::CryptHashData(hash.get(), BytesOf(passPhrase), static_cast<DWORD>(passPhrase.size()), 0));
  UniqueCryptKey key;
  ASSERT_TRUE(::CryptDeriveKey(provider.get(), CALG_RC4, hash.get(), 0, key.put()));
  std::vector<uint8_t> system(16, 0);
  // count is in/out. It is reset to 8 before the second call, and with Final FALSE the stream
  // continues, so the two halves equal one 16-byte run.
  DWORD count = 8;
  ASSERT_TRUE(::CryptEncrypt(key.get(), 0, FALSE, 0, system.data(), &count, 8));
  count = 8;
  ASSERT_TRUE(::CryptEncrypt(key.get(), 0, FALSE, 0, system.data() + 8, &count, 8));

  const auto baseKey = DeriveRc4Key(passPhrase, TRc4KeyKind::Base40);
  std::vector<uint8_t> portableCipher(16, 0);
  // The portable side enciphers the same 16 zero bytes with a key laid out as Base40.
  Rc4(baseKey.data(), baseKey.size()).Apply(portableCipher.data(), portableCipher.size());
  EXPECT_EQ(system, portableCipher);
}

// Each call acquires its own context, so threads may hash and encipher at the same time.
TEST(RsaWinTest, ConcurrentCalls) {
  // The reference hash and cipher come from the portable code before any thread starts, and the
  // threads only read them.
  const auto plain = RandomBytes(5000, 99);
  const std::wstring hash = portable::THash::CreateSHA(plain.data(), static_cast<uint32_t>(plain.size()));
  std::vector<uint8_t> cipher;
  portable::TRSA::CryptStream(&plain, &cipher, true, kPassPhrase);

  constexpr int kThreads = 4;
  // Each thread counts only into its own slot, so no lock is needed. The slots are read only after
  // join.
  int failures[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop variable changes while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        if (THash::CreateSHA(plain.data(), static_cast<uint32_t>(plain.size())) != hash) ++failures[t];
        std::vector<uint8_t> mine;
        TRSA::CryptStream(&plain, &mine, true, kPassPhrase);
        if (mine != cipher) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace nalo
