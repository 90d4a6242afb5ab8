#pragma once
// Registry value data as display text. Portable: the data is read byte by byte
// (UTF-16LE code units, little-endian numbers), so it behaves the same on Linux.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nalo {

// Registry value types (the numbers the registry itself uses).
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegDwordBigEndian = 5;
inline constexpr uint32_t kRegLink = 6;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;

// Access masks of the registry read helpers: query values and enumerate subkeys (9),
// plus the WOW64 64-bit-view flag (0x100) when the 64-bit view is asked for.
inline constexpr uint32_t kRegReadAccess = 0x0009;
inline constexpr uint32_t kRegWow64_64Key = 0x0100;
inline constexpr uint32_t RegReadAccessMask(bool use64BitView) {
  return use64BitView ? (kRegReadAccess | kRegWow64_64Key) : kRegReadAccess;
}

// Read buffer of the helpers: a value of more than this many bytes reads as the default.
inline constexpr size_t kRegReadBufferBytes = 1024;

// Text of size bytes of registry data of the given type:
//  - strings (also expandable; of a multi-string the first one): up to the first zero code
//    unit or the end of the data, not expanded; an odd last byte is ignored;
//  - binary: each byte as two lower-case hex digits, separated by single blanks; the bytes
//    are taken in pairs, so an odd last byte is not shown;
//  - 32-bit numbers (either byte order) as signed decimal; fewer than 4 bytes give "";
//  - every other type: "".
// A null buffer gives "".
std::wstring RegistryDataToText(uint32_t dataType, const void* buffer, size_t size);

// UTF-16LE bytes (count code units from bytes) as a wide text; lone surrogates become U+FFFD.
std::wstring Utf16LeBytesToWide(const uint8_t* bytes, size_t unitCount);

}  // namespace nalo
