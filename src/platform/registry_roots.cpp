#include "platform/registry_roots.h"


#include "core/text.h"
#include "platform/registry_read.h"

namespace nalo {

namespace {

struct RootName {
  HKEY root;
  const wchar_t* shortName;
  const wchar_t* longName;
};

const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, L"HKCR", L"HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, L"HKCU", L"HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, L"HKLM", L"HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, L"HKUS", L"HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, L"HKPD", L"HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, L"HKCC", L"HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, L"HKDD", L"HKEY_DYN_DATA"},
};

constexpr std::wstring_view kSoftware = L"Software\\";

}  // namespace

bool StrToRootKey(const std::wstring& text, HKEY& root) {
  for (const RootName& r : kRoots) {
    if (SameText(text, r.shortName)) {
      root = r.root;
      return true;
    }
  }
  root = nullptr;
  return false;
}

std::wstring RootKeyToStr(HKEY root, bool longName) {
  for (const RootName& r : kRoots) {
    if (r.root == root) return longName ? r.longName : r.shortName;
  }
  return {};
}

std::wstring Wow64RegistryPath(HKEY root, const std::wstring& path, REGSAM access) {
  if (root != HKEY_LOCAL_MACHINE || (access & KEY_WOW64_64KEY) != 0 || !StartsWithText(path, kSoftware)) {
    return path;
  }
  return L"Software\\WOW6432Node\\" + path.substr(kSoftware.size());
}

bool TNaloRegistryUtils::ReadFromRegistryHKLM(const std::wstring& AKey, const std::wstring& AValueName,
                                              std::wstring& AValue) {
  AValue.clear();
  UniqueHkey key;
  if (!RegOpenKeyForRead(HKEY_LOCAL_MACHINE, AKey, KEY_READ, key)) return false;
  // Far more than any value this is used for; guards against absurd sizes only.
  constexpr size_t kMaxChars = 32767;
  return RegQueryStringValue(key.get(), AValueName, kMaxChars, AValue);
}

}  // namespace nalo
