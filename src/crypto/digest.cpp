/*
 * Implements SHA-1, MD5 and MD4 over one shared driver. MessageDigest gathers input into blocks of
 * kBlockBytes and hands each full block to the subclass's Compress. Final pads the tail, writes
 * the state through WriteState, then resets the state and the counters. Each subclass keeps only
 * its chaining words h_ and decides the byte order in which they are loaded and stored.
 * CreateDigest picks a subclass by hash type, and Sha1 hashes one buffer in a single call.
 */
#include "crypto/digest.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace nalo {

namespace {

// n must lie in 1..31, because a shift by 32 is undefined; every call here passes such a constant.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline uint32_t LoadLittleEndian(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void StoreBigEndian(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline void StoreLittleEndian(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

void MessageDigest::Update(const void* data, size_t sizeBytes) {
  if (sizeBytes == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  totalBytes_ += sizeBytes;
  // Bytes left over from an earlier call are topped up to a full block first; if even that does
  // not fill the block, everything stays buffered.
  if (bufferedBytes_ > 0) {
    const size_t take = std::min(sizeBytes, kBlockBytes - bufferedBytes_);
    std::memcpy(buffer_ + bufferedBytes_, p, take);
    bufferedBytes_ += take;
    p += take;
    sizeBytes -= take;
    if (bufferedBytes_ < kBlockBytes) return;
    Compress(buffer_);
    bufferedBytes_ = 0;
  }
  // Whole blocks straight from the caller's memory.
  for (; sizeBytes >= kBlockBytes; p += kBlockBytes, sizeBytes -= kBlockBytes) Compress(p);
  // The remainder, less than one block, waits in buffer_ for the next Update or for Final.
  std::memcpy(buffer_, p, sizeBytes);
  bufferedBytes_ = sizeBytes;
}

std::vector<uint8_t> MessageDigest::Final() {
  const uint64_t bitCount = totalBytes_ * 8;
  uint8_t tail[2 * kBlockBytes] = {};
  std::memcpy(tail, buffer_, bufferedBytes_);
  // A single 1 bit follows the message, then zeros up to the bit count.
  tail[bufferedBytes_] = 0x80;
  // The bit count fills the last 8 bytes of the block that has room for it after the 0x80.
  const size_t tailBytes = bufferedBytes_ + 1 + 8 <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
  for (int i = 0; i < 8; ++i) {
    const uint8_t b = static_cast<uint8_t>(bitCount >> (8 * i));
    // Big-endian puts the least significant byte last; otherwise the count is written least
    // significant byte first.
    if (bigEndianLength_) {
      tail[tailBytes - 1 - i] = b;
    } else {
      tail[tailBytes - 8 + i] = b;
    }
  }
  for (size_t offset = 0; offset < tailBytes; offset += kBlockBytes) Compress(tail + offset);

  std::vector<uint8_t> digest(DigestBytes());
  WriteState(digest.data());
  // State and counters are reset, so the same object can hash another message.
  ResetState();
  bufferedBytes_ = 0;
  totalBytes_ = 0;
  return digest;
}

// ---- SHA-1 ----------------------------------------------------------------------------------

void Sha1Digest::ResetState() {
  h_[0] = 0x67452301;
  h_[1] = 0xEFCDAB89;
  h_[2] = 0x98BADCFE;
  h_[3] = 0x10325476;
  h_[4] = 0xC3D2E1F0;
}

namespace {

// Choose takes c where b has a 1 and d where b has a 0, written with one operation fewer than (b &
// c) | (~b & d); Majority sets each bit that is set in at least two of the three words.
inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (d & (b | c)); }

// Word T of the message schedule, kept in a ring of 16 words.
template <int T>
inline uint32_t ScheduleWord(uint32_t* w) {
  if constexpr (T < 16) {
    return w[T];
  } else {
    // Word T is the XOR of words T-3, T-8, T-14 and T-16, rotated by one; in the ring those words
    // sit in slots T+13, T+8, T+2 and T modulo 16. The result overwrites slot T & 15, whose old
    // word T-16 no later step needs. For example, T = 16 reads slots 13, 8, 2 and 0 and writes
    // slot 0.
    const uint32_t v = Rotl(w[(T + 13) & 15] ^ w[(T + 8) & 15] ^ w[(T + 2) & 15] ^ w[T & 15], 1);
    w[T & 15] = v;
    return v;
  }
}

template <int T>
inline void Sha1Step(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t* w) {
  uint32_t f, k;
  if constexpr (T < 20) {
    f = Choose(b, c, d);
    k = 0x5A827999;
  } else if constexpr (T < 40) {
    f = Parity(b, c, d);
    k = 0x6ED9EBA1;
  } else if constexpr (T < 60) {
    f = Majority(b, c, d);
    k = 0x8F1BBCDC;
  } else {
    f = Parity(b, c, d);
    k = 0xCA62C1D6;
  }
  // Only e and b change: e takes the new value and b is rotated; the caller renames the variables
  // so that this e acts as a in the next step.
  e += Rotl(a, 5) + f + k + ScheduleWord<T>(w);
  b = Rotl(b, 30);
}

// Five steps with the working variables renamed instead of moved.
template <int T>
inline void Sha1FiveSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t* w) {
  Sha1Step<T>(a, b, c, d, e, w);
  Sha1Step<T + 1>(e, a, b, c, d, w);
  Sha1Step<T + 2>(d, e, a, b, c, w);
  Sha1Step<T + 3>(c, d, e, a, b, w);
  Sha1Step<T + 4>(b, c, d, e, a, w);
}

// Expands through the comma fold to 16 groups of five steps, T = 0, 5, ..., 75, giving all 80
// steps in order.
template <int... I>
inline void Sha1AllSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t* w,
                         std::integer_sequence<int, I...>) {
  (Sha1FiveSteps<I * 5>(a, b, c, d, e, w), ...);
}

}  // namespace

// Fully unrolled with a 16-word schedule: the straightforward 80-word loop is vectorised by the
// compiler into something three times slower.
void Sha1Digest::Compress(const uint8_t* block) {
  uint32_t w[16];
  for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
  Sha1AllSteps(a, b, c, d, e, w, std::make_integer_sequence<int, 16>());
  // Adding the working variables back into h_ chains this block to the next.
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
}

void Sha1Digest::WriteState(uint8_t* out) const {
  for (int i = 0; i < 5; ++i) StoreBigEndian(h_[i], out + 4 * i);
}

// ---- MD5 ------------------------------------------------------------------------------------

void Md5Digest::ResetState() {
  h_[0] = 0x67452301;
  h_[1] = 0xEFCDAB89;
  h_[2] = 0x98BADCFE;
  h_[3] = 0x10325476;
}

void Md5Digest::Compress(const uint8_t* block) {
  static constexpr uint32_t kSine[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLittleEndian(block + 4 * i);

  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
  for (int i = 0; i < 64; ++i) {
    // g selects the message word for each step: in order in the first round, then 5i+1, 3i+5 and
    // 7i modulo 16 in the later ones.
    const int round = i / 16;
    uint32_t f;
    int g;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    // Rotates the four words: the old d becomes a, and only b gets the newly mixed value.
    const uint32_t temp = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + m[g], kShift[round][i % 4]);
    a = temp;
  }

  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
}

void Md5Digest::WriteState(uint8_t* out) const {
  for (int i = 0; i < 4; ++i) StoreLittleEndian(h_[i], out + 4 * i);
}

// ---- MD4 ------------------------------------------------------------------------------------

void Md4Digest::ResetState() {
  h_[0] = 0x67452301;
  h_[1] = 0xEFCDAB89;
  h_[2] = 0x98BADCFE;
  h_[3] = 0x10325476;
}

void Md4Digest::Compress(const uint8_t* block) {
  static constexpr int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  static constexpr int kShift[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};

  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);

  uint32_t v[4] = {h_[0], h_[1], h_[2], h_[3]};
  // Each step updates a, d, c, b in turn: the word at index (4 - step) % 4.
  for (int i = 0; i < 48; ++i) {
    const int round = i / 16;
    // Steps 0, 1, 2 and 3 update v[0], v[3], v[2] and v[1]; b, c and d are the next three words
    // after the target, wrapping around.
    const int target = (4 - i % 4) % 4;
    uint32_t& a = v[target];
    const uint32_t b = v[(target + 1) % 4], c = v[(target + 2) % 4], d = v[(target + 3) % 4];
    uint32_t sum;
    switch (round) {
      case 0:
        sum = ((b & c) | (~b & d)) + x[i];
        break;
      case 1:
        // Rounds two and three read the message words in the permuted orders kOrder2 and kOrder3
        // and add a round constant; round one adds none.
        sum = ((b & c) | (b & d) | (c & d)) + x[kOrder2[i % 16]] + 0x5A827999;
        break;
      default:
        sum = (b ^ c ^ d) + x[kOrder3[i % 16]] + 0x6ED9EBA1;
        break;
    }
    a = Rotl(a + sum, kShift[round][i % 4]);
  }

  for (int i = 0; i < 4; ++i) h_[i] += v[i];
}

void Md4Digest::WriteState(uint8_t* out) const {
  for (int i = 0; i < 4; ++i) StoreLittleEndian(h_[i], out + 4 * i);
}

// ---- Selection ------------------------------------------------------------------------------

std::unique_ptr<MessageDigest> CreateDigest(THashType hashType) {
  switch (hashType) {
    case htMD4:
      return std::make_unique<Md4Digest>();
    case htMD5:
      return std::make_unique<Md5Digest>();
    case htSHA:
    // htSHA and htSHA1 both give SHA-1; any other value gives nullptr.
    case htSHA1:
      return std::make_unique<Sha1Digest>();
  }
  return nullptr;
}

// One-shot SHA-1 of a single buffer, computed through a fresh Sha1Digest.
std::vector<uint8_t> Sha1(const void* data, size_t sizeBytes) {
  Sha1Digest digest;
  digest.Update(data, sizeBytes);
  return digest.Final();
}

}  // namespace nalo
