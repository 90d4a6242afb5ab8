/*
 * Implements TRSA and THash without CryptoAPI. Each hash call makes a fresh MessageDigest through
 * CreateDigest, feeds it the bytes and turns Final's value into hex text with DigestText. Each
 * cipher call derives the RC4 key from the password and runs one Rc4 over all of the data, so no
 * state survives between calls.
 */
#include "crypto/portable_crypto.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "core/file_path.h"
#include "core/text.h"
#include "crypto/digest.h"
#include "crypto/rc4.h"

namespace nalo::portable {

namespace {

// The same block size as the CryptoAPI file hash; the digest does not depend on it, since Update
// accepts pieces of any size.
constexpr size_t kFileBlockBytes = 32767;
constexpr size_t kCipherBlockBytes = 512;

std::wstring DigestText(MessageDigest& digest) {
  const std::vector<uint8_t> value = digest.Final();
  return HashToText(value.data(), value.size());
}

}  // namespace

std::wstring TRSA::CreateHash(THashType hashType, const uint8_t* pbContent, uint32_t dwSize) {
  if (pbContent == nullptr) return std::wstring();
  const auto digest = CreateDigest(hashType);
  if (!digest) return std::wstring();
  digest->Update(pbContent, dwSize);
  return DigestText(*digest);
}

std::wstring TRSA::CreateFileHash(THashType hashType, const std::wstring& FileName) {
  const auto digest = CreateDigest(hashType);
  // The hash kind is checked before the file is touched, so an unknown kind gives empty text even
  // for a missing file.
  if (!digest || FileName.empty()) return std::wstring();
  const std::filesystem::path path = FsPath(FileName);
  std::error_code error;
  // A folder opens on Linux but cannot be read; CreateFileW refuses it on Windows.
  if (!std::filesystem::is_regular_file(path, error)) return std::wstring();
  std::ifstream in = OpenInputFile(FileName);
  if (!in) return std::wstring();
  std::vector<char> block(kFileBlockBytes);
  // A short last block sets failbit while gcount still counts its bytes, so they are hashed before
  // the loop ends. For example, a 40000-byte file goes in as 32767 and then 7233 bytes. An empty
  // file breaks at once and gives the empty message's digest.
  for (;;) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    if (in.bad()) return std::wstring();
    if (got <= 0) break;
    digest->Update(block.data(), static_cast<size_t>(got));
    if (!in) break;  // end of file reached inside this block
  }
  return DigestText(*digest);
}

void TRSA::CryptStream(const std::vector<uint8_t>* SrcStream, std::vector<uint8_t>* DestStream, bool /*ToCrypt*/,
                       std::string_view Password) {
  if (SrcStream == nullptr || DestStream == nullptr) return;
  const std::vector<uint8_t> key = DeriveRc4Key(Password);
  Rc4 cipher(key.data(), key.size());
  // The same vector is enciphered where it lies, so nothing is copied or cleared.
  if (SrcStream == DestStream) {
    cipher.Apply(DestStream->data(), DestStream->size());
    return;
  }
  // clear then resize gives zeroed room of the source's length for Apply to overwrite.
  DestStream->clear();
  DestStream->resize(SrcStream->size());
  // One call: RC4's key stream does not depend on how the data is cut into blocks.
  cipher.Apply(SrcStream->data(), DestStream->data(), SrcStream->size());
}

bool TRSA::CryptStream(std::istream& src, std::ostream& dest, bool /*ToCrypt*/, std::string_view Password) {
  const std::vector<uint8_t> key = DeriveRc4Key(Password);
  Rc4 cipher(key.data(), key.size());
  char block[kCipherBlockBytes];
  // Every block goes through the same cipher, so the key stream runs on across the 512-byte
  // blocks. The loop ends after the block in which src reached its end.
  for (;;) {
    src.read(block, sizeof(block));
    const std::streamsize got = src.gcount();
    if (src.bad()) return false;
    if (got > 0) {
      cipher.Apply(reinterpret_cast<uint8_t*>(block), static_cast<size_t>(got));
      if (!dest.write(block, got)) return false;
    }
    if (!src) break;
  }
  return static_cast<bool>(dest.flush());
}

std::wstring THash::CreateSHA(const uint8_t* Bytes, uint32_t ByteCount, uint32_t /*seedValue*/) {
  return TRSA::CreateHash(htSHA, Bytes, ByteCount);
}

std::wstring THash::CreateSHAFileHash(const std::wstring& FileName) {
  if (FileName.empty()) return std::wstring();
  return TRSA::CreateFileHash(htSHA, FileName);
}

}  // namespace nalo::portable
