/*
 * Implements TRSA and THash on CryptoAPI. Each call acquires its own verify-only PROV_RSA_FULL
 * context, creates a hash object for the requested algorithm and feeds it the bytes. HashValueText
 * then reads the value back as hex text. CryptStream instead hashes the password, derives an RC4
 * key from that hash and runs the source through the key in 512-byte blocks. Any failing call ends
 * the operation with an empty result.
 */
#include "crypto/rsa_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstring>

#include "platform/unique_resource.h"

namespace nalo {

namespace {

constexpr DWORD kFileBlockBytes = 32767;
constexpr DWORD kCipherBlockBytes = 512;

// A verify-only context: no key container is touched, so no user profile or rights are needed.
[[nodiscard]] bool AcquireContext(UniqueCryptProv& provider) {
  return ::CryptAcquireContextW(provider.put(), nullptr, nullptr, PROV_RSA_FULL,
                                CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET) != FALSE;
}

// There is no default case: a value outside THashType leaves the switch and gives false. htSHA and
// htSHA1 both select CALG_SHA1.
[[nodiscard]] bool AlgorithmOf(THashType hashType, ALG_ID& algorithm) {
  switch (hashType) {
    case htMD4:
      algorithm = CALG_MD4;
      return true;
    case htMD5:
      algorithm = CALG_MD5;
      return true;
    case htSHA:
    case htSHA1:
      algorithm = CALG_SHA1;
      return true;
  }
  return false;
}

[[nodiscard]] bool CreateHashObject(const UniqueCryptProv& provider, THashType hashType, UniqueCryptHash& hash) {
  ALG_ID algorithm = 0;
  if (!AlgorithmOf(hashType, algorithm)) return false;
  return ::CryptCreateHash(provider.get(), algorithm, 0, 0, hash.put()) != FALSE;
}

std::wstring HashValueText(const UniqueCryptHash& hash) {
  DWORD sizeBytes = 0;
  // The first call has no buffer and only reports the value's size; the second call fills the
  // buffer.
  if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, nullptr, &sizeBytes, 0) || sizeBytes == 0) return std::wstring();
  std::vector<BYTE> value(sizeBytes);
  if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, value.data(), &sizeBytes, 0)) return std::wstring();
  // Taking the smaller of the two sizes guards against the second call reporting a different
  // length than the first.
  return HashToText(value.data(), std::min<size_t>(sizeBytes, value.size()));
}

}  // namespace

std::wstring TRSA::CreateHash(THashType hashType, const uint8_t* pbContent, uint32_t dwSize) {
  if (pbContent == nullptr) return std::wstring();
  UniqueCryptProv provider;
  if (!AcquireContext(provider)) return std::wstring();
  UniqueCryptHash hash;
  if (!CreateHashObject(provider, hashType, hash)) return std::wstring();
  if (!::CryptHashData(hash.get(), pbContent, dwSize, 0)) return std::wstring();
  return HashValueText(hash);
}

std::wstring TRSA::CreateFileHash(THashType hashType, const std::wstring& FileName) {
  UniqueCryptProv provider;
  if (!AcquireContext(provider)) return std::wstring();
  UniqueCryptHash hash;
  if (!CreateHashObject(provider, hashType, hash)) return std::wstring();
  // OPEN_EXISTING makes the call fail for a missing file instead of creating one.
  UniqueFileHandle file(::CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return std::wstring();
  std::vector<BYTE> block(kFileBlockBytes);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), block.data(), kFileBlockBytes, &got, nullptr)) return std::wstring();
    // ReadFile reports 0 bytes at end of file. A short block before that is hashed as it is, so a
    // 40000-byte file goes in as 32767 and then 7233 bytes.
    if (got == 0) break;
    if (!::CryptHashData(hash.get(), block.data(), got, 0)) return std::wstring();
  }
  return HashValueText(hash);
}

void TRSA::CryptStream(const std::vector<uint8_t>* SrcStream, std::vector<uint8_t>* DestStream, bool ToCrypt,
                       std::string_view Password) {
  if (SrcStream == nullptr || DestStream == nullptr) return;
  // Emptying the destination must not lose the source when both are the same vector.
  std::vector<uint8_t> sourceCopy;
  if (SrcStream == DestStream) {
    sourceCopy = *SrcStream;
    SrcStream = &sourceCopy;
  }
  // This runs before any CryptoAPI call, so a failure during key setup leaves *DestStream empty.
  DestStream->clear();

  UniqueCryptProv provider;
  if (!AcquireContext(provider)) return;
  UniqueCryptHash hash;
  if (!::CryptCreateHash(provider.get(), CALG_SHA1, 0, 0, hash.put())) return;
  static constexpr BYTE kNoBytes = 0;
  // A non-null pointer is passed even for an empty password, with a length of 0.
  const BYTE* passBytes = Password.empty() ? &kNoBytes : reinterpret_cast<const BYTE*>(Password.data());
  if (!::CryptHashData(hash.get(), passBytes, static_cast<DWORD>(Password.size()), 0)) return;
  // Flags 0: the provider's default RC4 key length and salt.
  UniqueCryptKey key;
  if (!::CryptDeriveKey(provider.get(), CALG_RC4, hash.get(), 0, key.put())) return;

  DestStream->reserve(SrcStream->size());
  BYTE block[kCipherBlockBytes];
  // For example, 1300 source bytes go through as blocks of 512, 512 and 276.
  for (size_t offset = 0; offset < SrcStream->size(); offset += kCipherBlockBytes) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(kCipherBlockBytes, SrcStream->size() - offset));
    // Each block is copied into the local buffer because CryptEncrypt and CryptDecrypt work in
    // place and the source is const. On return, count holds the number of bytes produced.
    std::memcpy(block, SrcStream->data() + offset, count);
    // Final FALSE on every block: RC4 then neither pads nor restarts its key stream.
    const BOOL ok = ToCrypt ? ::CryptEncrypt(key.get(), 0, FALSE, 0, block, &count, sizeof(block))
                            : ::CryptDecrypt(key.get(), 0, FALSE, 0, block, &count);
    if (!ok) return;
    DestStream->insert(DestStream->end(), block, block + count);
  }
}

std::wstring THash::CreateSHA(const uint8_t* Bytes, uint32_t ByteCount, uint32_t /*seedValue*/) {
  return TRSA::CreateHash(htSHA, Bytes, ByteCount);
}

std::wstring THash::CreateSHAFileHash(const std::wstring& FileName) {
  if (FileName.empty()) return std::wstring();
  return TRSA::CreateFileHash(htSHA, FileName);
}

}  // namespace nalo
