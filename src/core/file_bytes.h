#pragma once
// Reading a whole file into memory, with a cap on its size. Portable (wide names on Windows,
// any bytes elsewhere, see native_name.h); the opening lives in file_bytes_posix.cpp and, as it
// needs the handle wrappers, platform/file_bytes.cpp on Windows. Any thread.
//
// Only regular files are read: a folder, a FIFO, a device or a socket is refused before a byte
// is read, and nothing waits for a writer that may never come.
#include <cstdint>
#include <limits>
#include <string>

namespace nalo {

enum class TReadFailure {
  kNone,
  kNotFound,      // no such file (or a part of the path is no folder)
  kAccessDenied,  // the file or a folder on its path may not be read
  kIsDirectory,
  kNotRegular,    // a FIFO, device, socket, pipe or console
  kTooManyLinks,  // a loop of symbolic links
  kTooLarge,
  kOpen,          // cannot be opened for another reason
  kRead,          // opened, but reading failed
};

struct TFileRead {
  TReadFailure failure = TReadFailure::kNone;
  uint64_t sizeBytes = 0;  // the file's size once known (also for kTooLarge), else 0
  explicit operator bool() const { return failure == TReadFailure::kNone; }
};

// The bytes of the file when it is a regular file of at most maxBytes. The size is checked
// before anything is allocated, so an oversized file costs no memory. On failure bytes is
// untouched.
[[nodiscard]] TFileRead ReadWholeFile(const std::wstring& fileName, uint64_t maxBytes, std::string& bytes);

// Whether the file could be read, without reading it: opened and checked as ReadWholeFile does
// (no size cap).
[[nodiscard]] TFileRead ProbeRegularFile(const std::wstring& fileName);

// The failure in a few words for a one-line error: "no such file", "permission denied", "is a
// directory", "not a regular file", "too many levels of symbolic links", "file too large (N
// bytes, at most maxBytes)", "cannot be opened", "cannot be read"; empty for kNone.
std::wstring ReadFailureText(const TFileRead& read, uint64_t maxBytes);

// The same as a plain yes/no: false when the file cannot be opened or read, or is larger than
// maxBytes.
[[nodiscard]] bool ReadFileBytes(const std::wstring& fileName, std::string& bytes,
                                 uint64_t maxBytes = std::numeric_limits<uint64_t>::max());

}  // namespace nalo
