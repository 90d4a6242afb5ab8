#pragma once
// Paths and hashes as the program's wide texts, the same on Windows and natively (names as
// core/file_path.h converts them).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_path.h"
#include "core/text.h"
#include "crypto/digest.h"
#include "crypto/hash_text.h"

namespace nalo::test {

inline std::filesystem::path WidePath(const std::wstring& name) { return FsPath(name); }

inline std::wstring PathText(const std::filesystem::path& path) { return FsPathText(path); }

// Lower-case hex SHA-1 of the bytes.
inline std::string Sha1Hex(std::string_view bytes) {
  const std::vector<uint8_t> digest = Sha1(bytes.data(), bytes.size());
  return WideToUtf8(HashToText(digest.data(), digest.size()));
}

}  // namespace nalo::test
