#pragma once
// Hashes and the RC4 stream cipher through CryptoAPI (Windows only; the portable equivalents with
// the same contracts are in crypto/portable_crypto.h). Class operations only, no instances.
// Re-entrant: every call acquires and releases its own provider context, so scanner threads and
// the GUI thread may call at the same time. Nothing raises; failures give empty texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/hash_text.h"

namespace nalo {

class TRSA {
 public:
  // Lower-case hex hash of dwSize bytes at pbContent; empty when pbContent is null, hashType is
  // not a THashType or a CryptoAPI call fails. Zero bytes give the digest of the empty message.
  static std::wstring CreateHash(THashType hashType, const uint8_t* pbContent, uint32_t dwSize);
  // Hash of the file's bytes, read sequentially in blocks of 32767 bytes with the file shared for
  // reading only; empty when the file is missing, cannot be opened (also when another handle
  // holds it without read sharing) or a call fails.
  static std::wstring CreateFileHash(THashType hashType, const std::wstring& FileName);
  // Enciphers (ToCrypt) or deciphers the whole of *SrcStream into *DestStream, which is emptied
  // first: RC4 with the key CryptDeriveKey makes from the SHA-1 of the Password bytes (no
  // terminator), applied in blocks of 512 bytes none of which is final, so the key stream runs
  // on and the result has the source's length. Nothing happens when either pointer is null.
  // On a failing call *DestStream keeps what was appended before. The two may be the same vector.
  static void CryptStream(const std::vector<uint8_t>* SrcStream, std::vector<uint8_t>* DestStream, bool ToCrypt,
                          std::string_view Password);
};

class THash {
 public:
  // TRSA::CreateHash with htSHA; seedValue is not used.
  static std::wstring CreateSHA(const uint8_t* Bytes, uint32_t ByteCount, uint32_t seedValue = 0);
  // TRSA::CreateFileHash with htSHA; empty for an empty file name.
  static std::wstring CreateSHAFileHash(const std::wstring& FileName);
};

}  // namespace nalo
