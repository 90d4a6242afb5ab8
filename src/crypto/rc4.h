#pragma once
// RC4 and the key CryptoAPI derives for it from a SHA-1 of the pass phrase, so that data
// enciphered here and data enciphered through CryptoAPI read the same on both sides.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nalo {

// The RC4 key stream, running on across calls: enciphering and deciphering are the same XOR.
class Rc4 {
 public:
  // key: 1 to 256 bytes; longer keys use their first 256 bytes, an empty key is treated as one 0 byte.
  Rc4(const uint8_t* key, size_t keyBytes);
  void Apply(uint8_t* data, size_t sizeBytes);
  void Apply(const uint8_t* source, uint8_t* dest, size_t sizeBytes);

 private:
  uint8_t s_[256];
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// Which provider's CryptDeriveKey(CALG_RC4, hash of CALG_SHA1, flags 0) to match.
enum class TRc4KeyKind {
  // The default PROV_RSA_FULL provider (Windows' Strong provider, Wine's Enhanced provider):
  // 128 bits, the first 16 bytes of the hash, no salt.
  Default128,
  // The Base provider: 40 bits, the first 5 bytes of the hash followed by 11 zero bytes of salt.
  Base40,
};

// The RC4 key bytes CryptDeriveKey makes from the SHA-1 of the pass phrase bytes.
std::vector<uint8_t> DeriveRc4Key(std::string_view passPhrase, TRc4KeyKind kind = TRc4KeyKind::Default128);

}  // namespace nalo
