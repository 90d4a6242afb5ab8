#pragma once
// Names of the registry root keys and the path a 32-bit process sees.
#include <windows.h>

#include <string>

#include "core/reg_root.h"

namespace nalo {

// The root key handle; nullptr for RegRoot::None.
HKEY RegRootToHkey(RegRoot root);

// "HKCR", "HKCU", "HKLM", "HKUS", "HKCC", "HKDD", "HKPD" in any case (long names are not
// accepted): true and the root; otherwise false and root = nullptr.
bool StrToRootKey(const std::wstring& text, HKEY& root);
// "HKEY_LOCAL_MACHINE" (longName) or "HKLM" and so on; empty for any other handle.
std::wstring RootKeyToStr(HKEY root, bool longName);
// For HKEY_LOCAL_MACHINE, a path below Software\ and an access without KEY_WOW64_64KEY:
// the same path below Software\WOW6432Node\; any other input unchanged.
std::wstring Wow64RegistryPath(HKEY root, const std::wstring& path, REGSAM access);

class TNaloRegistryUtils {
 public:
  // Reads a string value of HKEY_LOCAL_MACHINE\key (read access, never created): true and
  // the text when it exists; false and an empty value otherwise, also for non-text types.
  static bool ReadFromRegistryHKLM(const std::wstring& AKey, const std::wstring& AValueName, std::wstring& AValue);
};

}  // namespace nalo
