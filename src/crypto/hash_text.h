#pragma once
// Hash kinds and their text form, shared by the CryptoAPI classes and the portable ones.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nalo {

// htSHA and htSHA1 both select SHA-1.
// Fixed underlying type: a value from outside (a setting, a caller's number) may be out of range and is
// then refused, not undefined.
enum THashType : int { htMD4, htMD5, htSHA, htSHA1 };

// Every byte as two lower-case hexadecimal digits, in byte order; empty for no bytes.
std::wstring HashToText(const uint8_t* bytes, size_t count);

}  // namespace nalo
