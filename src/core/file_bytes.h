#pragma once
// Reading a whole file into memory, portable (wide names on Windows, UTF-8 elsewhere).
#include <cstdint>
#include <limits>
#include <string>

namespace nalo {

// The file's bytes. False when it cannot be opened or read, or is larger than maxBytes;
// bytes is untouched then.
bool ReadFileBytes(const std::wstring& fileName, std::string& bytes,
                   uint64_t maxBytes = std::numeric_limits<uint64_t>::max());

}  // namespace nalo
