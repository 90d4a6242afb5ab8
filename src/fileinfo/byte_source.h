#pragma once
// Random-access reading of bytes from a buffer, a stream or a file, for the header readers
// (PE machine, CLR flags). Every read is checked against the source's size first, so callers
// may pass offsets and sizes taken from an untrusted file unchecked.
// Portable: no Windows header. The file routines at the end are defined per platform
// (file_access_win.cpp on Windows, file_access_posix.cpp elsewhere).
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>

namespace nalo {

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Total size in bytes.
  virtual uint64_t Size() const = 0;
  // Reads exactly count bytes at offset into dest. False (dest unspecified) when the range does
  // not lie wholly within the source or the read fails.
  [[nodiscard]] virtual bool ReadAt(uint64_t offset, void* dest, size_t count) = 0;

  // Little-endian values; false as ReadAt.
  [[nodiscard]] bool ReadU16(uint64_t offset, uint16_t& value);
  [[nodiscard]] bool ReadU32(uint64_t offset, uint32_t& value);

 protected:
  // The range [offset, offset + count) lies within the source, without overflow.
  bool InRange(uint64_t offset, size_t count) const {
    const uint64_t size = Size();
    return offset <= size && count <= size - offset;
  }
};

// Bytes held by the caller; they must outlive the source.
class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  [[nodiscard]] bool ReadAt(uint64_t offset, void* dest, size_t count) override;

 private:
  std::span<const uint8_t> bytes_;
};

// A seekable stream, read at positions counted from its beginning (not from its current
// position). A stream that cannot tell its size counts as empty. The stream is borrowed.
class TStreamSource final : public TByteSource {
 public:
  explicit TStreamSource(std::istream& stream);
  uint64_t Size() const override { return size_; }
  [[nodiscard]] bool ReadAt(uint64_t offset, void* dest, size_t count) override;

 private:
  std::istream& stream_;
  uint64_t size_ = 0;
};

// How a file is opened for reading: with sharing for other readers and writers, or without any
// sharing (then a file that someone else holds open cannot be opened).
enum class TFileShare { ReadWrite, None };

// ---- Defined per platform ---------------------------------------------------------

// The file opened for reading, or nullptr. On Windows the sharing mode is the system's; elsewhere
// files are not locked and share is not enforced.
std::unique_ptr<TByteSource> OpenFileSource(const std::wstring& fileName, TFileShare share);
// An existing file (not a folder).
bool IsExistingFile(const std::wstring& fileName);
// Full path of the running program's own file; empty when unknown.
std::wstring RunningProgramFile();

}  // namespace nalo
