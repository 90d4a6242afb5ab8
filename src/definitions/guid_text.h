#pragma once
// Product codes as the definition file writes them: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
// Portable: no Windows header; the layout matches the Windows GUID structure.
#include <cstdint>
#include <string>
#include <string_view>

namespace nalo {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend bool operator==(const TGUID& a, const TGUID& b) = default;
};

inline constexpr TGUID NullGUID{};

// Strict: braces, 8-4-4-4-12 hex digits (any case), nothing around. On failure guid is
// untouched and error holds the conversion text "'%s' is not a valid GUID value".
[[nodiscard]] bool TryStringToGUID(std::wstring_view text, TGUID& guid, std::wstring& error);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::wstring GUIDToString(const TGUID& guid);

}  // namespace nalo
