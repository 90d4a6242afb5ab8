#pragma once
// The hash and stream-cipher operations without CryptoAPI, for the console tool and wherever
// Windows is not at hand. Same contracts and, byte for byte, the same results as TRSA and THash
// (crypto/rsa_win.h) on Windows with the default PROV_RSA_FULL provider. Re-entrant, no state.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/hash_text.h"

namespace nalo::portable {

class TRSA {
 public:
  // Lower-case hex hash of dwSize bytes at pbContent; empty when pbContent is null or hashType
  // is not a THashType. Zero bytes at a valid pointer give the digest of the empty message.
  static std::wstring CreateHash(THashType hashType, const uint8_t* pbContent, uint32_t dwSize);
  // Hash of a regular file's bytes, read in blocks of 32767 bytes; empty when the file is
  // missing, no regular file, cannot be opened or fails to read.
  static std::wstring CreateFileHash(THashType hashType, const std::wstring& FileName);
  // RC4 of the whole of *SrcStream into *DestStream (emptied first), key derived from the SHA-1
  // of the Password bytes as CryptDeriveKey does; the key stream runs on across the 512-byte
  // blocks, so the result has the source's length. Enciphering and deciphering are the same
  // transformation; ToCrypt is kept for the caller's intent. Nothing happens when either pointer
  // is null. SrcStream and DestStream may be the same vector.
  static void CryptStream(const std::vector<uint8_t>* SrcStream, std::vector<uint8_t>* DestStream, bool ToCrypt,
                          std::string_view Password);
  // The same from the current position of src to its end, written to dest. False when src
  // fails to read or dest fails to write; dest then holds what was written before.
  [[nodiscard]] static bool CryptStream(std::istream& src, std::ostream& dest, bool ToCrypt,
                                        std::string_view Password);
};

class THash {
 public:
  // SHA-1 text of ByteCount bytes at Bytes (see TRSA::CreateHash); seedValue is not used.
  static std::wstring CreateSHA(const uint8_t* Bytes, uint32_t ByteCount, uint32_t seedValue = 0);
  // SHA-1 text of a file; empty for an empty file name and whenever TRSA::CreateFileHash fails.
  static std::wstring CreateSHAFileHash(const std::wstring& FileName);
};

}  // namespace nalo::portable
