/*
 * Turns raw registry value bytes into display text without Windows calls. Strings are cut at their
 * first zero code unit and decoded from UTF-16LE. Binary data is printed as hex pairs. 32-bit
 * numbers are assembled from single bytes in either byte order.
 */
#include "platform_logic/registry_data.h"

namespace nalo {

std::wstring Utf16LeBytesToWide(const uint8_t* bytes, size_t unitCount) {
  std::wstring text;
  if (!bytes) return text;
  text.reserve(unitCount);
  auto unitAt = [bytes](size_t i) -> uint32_t {
    return static_cast<uint32_t>(bytes[2 * i]) | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
  };
  for (size_t i = 0; i < unitCount; ++i) {
    const uint32_t u = unitAt(i);
    // Where wchar_t is 16 bits the code units are copied as they are. Where it is 32 bits, a valid
    // surrogate pair is joined into one code point.
    if constexpr (sizeof(wchar_t) == 2) {
      text.push_back(static_cast<wchar_t>(u));
    } else {
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < unitCount) {
        const uint32_t low = unitAt(i + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          text.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
          ++i;
          continue;
        }
      }
      text.push_back(static_cast<wchar_t>(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u));
    }
  }
  return text;
}

std::wstring RegistryDataToText(uint32_t dataType, const void* buffer, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (!bytes) return {};
  switch (dataType) {
    case kRegSz:
    case kRegExpandSz:
    case kRegMultiSz: {
      // An odd size drops the last byte; for example, 5 bytes give 2 code units to scan.
      const size_t units = size / 2;
      size_t length = 0;
      while (length < units && (bytes[2 * length] | bytes[2 * length + 1]) != 0) ++length;
      return Utf16LeBytesToWide(bytes, length);
    }
    case kRegBinary: {
      static const wchar_t kHex[] = L"0123456789abcdef";
      std::wstring text;
      // The count is rounded down to even, so 3 bytes AB CD EF show as "ab cd".
      const size_t shown = size - size % 2;
      text.reserve(shown * 3);
      for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text.push_back(L' ');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
      }
      return text;
    }
    case kRegDword:
    case kRegDwordBigEndian: {
      if (size < 4) return {};
      const uint32_t value =
          dataType == kRegDword
              ? (uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24)
              : (uint32_t{bytes[3]} | uint32_t{bytes[2]} << 8 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[0]} << 24);
      // The cast to int32_t makes bytes FF FF FF FF read as -1 rather than 4294967295.
      return std::to_wstring(static_cast<int32_t>(value));
    }
    default:
      return {};
  }
}

}  // namespace nalo
