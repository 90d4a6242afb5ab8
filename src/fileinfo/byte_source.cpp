/*
 * Builds the little-endian helpers on top of ReadAt and implements the memory and stream sources.
 * Each source checks InRange before it touches data.
 */
#include "fileinfo/byte_source.h"

#include <cstring>
#include <limits>

namespace nalo {

bool TByteSource::ReadU16(uint64_t offset, uint16_t& value) {
  uint8_t b[2];
  if (!ReadAt(offset, b, sizeof(b))) return false;
  // Byte 0 is the low byte: 0x0B followed by 0x01 reads as 0x010B.
  value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool TByteSource::ReadU32(uint64_t offset, uint32_t& value) {
  uint8_t b[4];
  if (!ReadAt(offset, b, sizeof(b))) return false;
  value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
          (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool TMemorySource::ReadAt(uint64_t offset, void* dest, size_t count) {
  if (!InRange(offset, count)) return false;
  if (count > 0) std::memcpy(dest, bytes_.data() + offset, count);
  return true;
}

TStreamSource::TStreamSource(std::istream& stream) : stream_(stream) {
  // The size is taken once, by seeking to the end. A failed seek or a tellg of -1 leaves size 0,
  // so every later read is refused. The clear() calls before and after keep earlier and later
  // failures from sticking.
  stream_.clear();
  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  if (stream_ && end > 0) size_ = static_cast<uint64_t>(end);
  stream_.clear();
}

bool TStreamSource::ReadAt(uint64_t offset, void* dest, size_t count) {
  if (!InRange(offset, count)) return false;
  if (count == 0) return true;
  // InRange bounds both by the size the stream told, which fits std::streamoff.
  if (count > static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max())) return false;
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  if (!stream_) return false;
  stream_.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
  // A short read counts as failure even when some bytes arrived.
  const bool complete = stream_.gcount() == static_cast<std::streamsize>(count);
  stream_.clear();
  return complete;
}

}  // namespace nalo
