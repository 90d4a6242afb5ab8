#pragma once
// Paths and hashes as the program's wide texts, the same on Windows and natively (where
// std::filesystem would convert through the locale, the program's texts are UTF-8).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "crypto/digest.h"
#include "crypto/hash_text.h"

namespace nalo::test {

inline std::filesystem::path WidePath(const std::wstring& name) {
#ifdef _WIN32
  return std::filesystem::path(name);
#else
  return std::filesystem::path(WideToUtf8(name));
#endif
}

inline std::wstring PathText(const std::filesystem::path& path) {
#ifdef _WIN32
  return path.wstring();
#else
  return Utf8ToWide(path.string());
#endif
}

// Lower-case hex SHA-1 of the bytes.
inline std::string Sha1Hex(std::string_view bytes) {
  const std::vector<uint8_t> digest = Sha1(bytes.data(), bytes.size());
  return WideToUtf8(HashToText(digest.data(), digest.size()));
}

}  // namespace nalo::test
