#pragma once
// The published message digests SHA-1 (FIPS 180), MD5 (RFC 1321) and MD4 (RFC 1320), fed in
// pieces of any size. Portable; the CryptoAPI classes give the same bytes on Windows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "crypto/hash_text.h"

namespace nalo {

// The 64-byte block framing the three digests share; the padding differs only in the byte order
// of the trailing bit count.
class MessageDigest {
 public:
  MessageDigest(const MessageDigest&) = delete;
  MessageDigest& operator=(const MessageDigest&) = delete;
  virtual ~MessageDigest() = default;

  void Update(const void* data, size_t sizeBytes);
  // The digest of everything fed since construction or the previous Final; starts over afterwards.
  std::vector<uint8_t> Final();
  virtual size_t DigestBytes() const = 0;

 protected:
  static constexpr size_t kBlockBytes = 64;
  explicit MessageDigest(bool bigEndianLength) : bigEndianLength_(bigEndianLength) {}
  virtual void ResetState() = 0;
  virtual void Compress(const uint8_t* block) = 0;
  virtual void WriteState(uint8_t* out) const = 0;

 private:
  bool bigEndianLength_;
  uint8_t buffer_[kBlockBytes] = {};
  size_t bufferedBytes_ = 0;
  uint64_t totalBytes_ = 0;
};

class Sha1Digest final : public MessageDigest {
 public:
  static constexpr size_t kDigestBytes = 20;
  Sha1Digest() : MessageDigest(true) { ResetState(); }
  size_t DigestBytes() const override { return kDigestBytes; }

 private:
  void ResetState() override;
  void Compress(const uint8_t* block) override;
  void WriteState(uint8_t* out) const override;
  uint32_t h_[5];
};

class Md5Digest final : public MessageDigest {
 public:
  static constexpr size_t kDigestBytes = 16;
  Md5Digest() : MessageDigest(false) { ResetState(); }
  size_t DigestBytes() const override { return kDigestBytes; }

 private:
  void ResetState() override;
  void Compress(const uint8_t* block) override;
  void WriteState(uint8_t* out) const override;
  uint32_t h_[4];
};

class Md4Digest final : public MessageDigest {
 public:
  static constexpr size_t kDigestBytes = 16;
  Md4Digest() : MessageDigest(false) { ResetState(); }
  size_t DigestBytes() const override { return kDigestBytes; }

 private:
  void ResetState() override;
  void Compress(const uint8_t* block) override;
  void WriteState(uint8_t* out) const override;
  uint32_t h_[4];
};

// The digest for a hash kind; none for a value outside THashType.
std::unique_ptr<MessageDigest> CreateDigest(THashType hashType);

// One-shot SHA-1 of a byte range (data may be null only when sizeBytes is 0).
std::vector<uint8_t> Sha1(const void* data, size_t sizeBytes);

}  // namespace nalo
