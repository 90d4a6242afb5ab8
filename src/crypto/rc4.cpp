/*
 * Keeps the RC4 permutation and its two indices across calls. DeriveRc4Key turns a pass phrase's
 * SHA-1 into the key bytes the constructor takes.
 */
#include "crypto/rc4.h"

#include <utility>

#include "crypto/digest.h"

namespace nalo {

Rc4::Rc4(const uint8_t* key, size_t keyBytes) {
  static constexpr uint8_t kZero = 0;
  if (key == nullptr || keyBytes == 0) {
    key = &kZero;
    keyBytes = 1;
  }
  if (keyBytes > 256) keyBytes = 256;
  for (int k = 0; k < 256; ++k) s_[k] = static_cast<uint8_t>(k);
  uint8_t j = 0;
  for (size_t k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s_[k] + key[k % keyBytes]);
    std::swap(s_[k], s_[j]);
  }
}

void Rc4::Apply(uint8_t* data, size_t sizeBytes) { Apply(data, data, sizeBytes); }

void Rc4::Apply(const uint8_t* source, uint8_t* dest, size_t sizeBytes) {
  // The indices are written back after the loop, so the next call continues the key stream where
  // this one stopped.
  uint8_t i = i_, j = j_;
  for (size_t k = 0; k < sizeBytes; ++k) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s_[i]);
    std::swap(s_[i], s_[j]);
    dest[k] = source[k] ^ s_[static_cast<uint8_t>(s_[i] + s_[j])];
  }
  i_ = i;
  j_ = j;
}

std::vector<uint8_t> DeriveRc4Key(std::string_view passPhrase, TRc4KeyKind kind) {
  std::vector<uint8_t> key = Sha1(passPhrase.data(), passPhrase.size());
  // resize(5) then resize(16, 0) keeps five hash bytes and appends eleven zeros.
  if (kind == TRc4KeyKind::Base40) {
    key.resize(5);
    key.resize(16, 0);
  } else {
    key.resize(16);
  }
  return key;
}

}  // namespace nalo
