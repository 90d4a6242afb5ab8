/*
 * Maps between RegRoot values, root key handles and their names through one table, and rewrites
 * HKEY_LOCAL_MACHINE software paths into the 32-bit view.
 */
#include "platform/registry_roots.h"

#include "core/reg_root.h"
#include "core/text.h"
#include "platform/registry_read.h"

namespace nalo {

namespace {

struct RootHandle {
  RegRoot root;
  HKEY handle;
};

// One row per root. RegRoot::None has no row, so lookups of it or of an unlisted handle fall
// through to nullptr or RegRoot::None.
const RootHandle kRootHandles[] = {
    {RegRoot::ClassesRoot, HKEY_CLASSES_ROOT},         {RegRoot::CurrentUser, HKEY_CURRENT_USER},
    {RegRoot::LocalMachine, HKEY_LOCAL_MACHINE},       {RegRoot::Users, HKEY_USERS},
    {RegRoot::PerformanceData, HKEY_PERFORMANCE_DATA}, {RegRoot::CurrentConfig, HKEY_CURRENT_CONFIG},
    {RegRoot::DynData, HKEY_DYN_DATA},
};

RegRoot HkeyToRegRoot(HKEY handle) {
  for (const RootHandle& r : kRootHandles) {
    if (r.handle == handle) return r.root;
  }
  return RegRoot::None;
}

constexpr std::wstring_view kSoftware = L"Software\\";

}  // namespace

HKEY RegRootToHkey(RegRoot root) {
  for (const RootHandle& r : kRootHandles) {
    if (r.root == root) return r.handle;
  }
  return nullptr;
}

bool StrToRootKey(const std::wstring& text, HKEY& root) {
  RegRoot parsed = RegRoot::None;
  // root is set on both paths, to null when the text does not parse.
  root = ParseRegRoot(text, parsed) ? RegRootToHkey(parsed) : nullptr;
  return root != nullptr;
}

std::wstring RootKeyToStr(HKEY root, bool longName) {
  const RegRoot parsed = HkeyToRegRoot(root);
  // An unlisted handle becomes RegRoot::None before it is named.
  return longName ? RegRootLongName(parsed) : RegRootShortName(parsed);
}

std::wstring Wow64RegistryPath(HKEY root, const std::wstring& path, REGSAM access) {
  // Example: HKEY_LOCAL_MACHINE, "Software\\Foo" and KEY_READ give "Software\\WOW6432Node\\Foo";
  // "Software" alone, another root or KEY_WOW64_64KEY leave the path unchanged.
  if (root != HKEY_LOCAL_MACHINE || (access & KEY_WOW64_64KEY) != 0 || !StartsWithText(path, kSoftware)) {
    return path;
  }
  return L"Software\\WOW6432Node\\" + path.substr(kSoftware.size());
}

bool TNaloRegistryUtils::ReadFromRegistryHKLM(const std::wstring& AKey, const std::wstring& AValueName,
                                              std::wstring& AValue) {
  AValue.clear();
  UniqueHkey key;
  // KEY_READ without a view flag opens the key in the process's own view.
  if (!RegOpenKeyForRead(HKEY_LOCAL_MACHINE, AKey, KEY_READ, key)) return false;
  // Far more than any value this is used for; guards against absurd sizes only.
  constexpr size_t kMaxChars = 32767;
  return RegQueryStringValue(key.get(), AValueName, kMaxChars, AValue);
}

}  // namespace nalo
