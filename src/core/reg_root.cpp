/*
 * Maps registry roots to their short and long names through one table, which both parsing and
 * naming scan in order.
 */
#include "core/reg_root.h"

#include "core/text.h"

namespace nalo {

namespace {

struct RootName {
  RegRoot root;
  const wchar_t* shortName;
  const wchar_t* longName;
};

constexpr RootName kRootNames[] = {
    {RegRoot::ClassesRoot, L"HKCR", L"HKEY_CLASSES_ROOT"},
    {RegRoot::CurrentUser, L"HKCU", L"HKEY_CURRENT_USER"},
    {RegRoot::LocalMachine, L"HKLM", L"HKEY_LOCAL_MACHINE"},
    {RegRoot::Users, L"HKUS", L"HKEY_USERS"},
    {RegRoot::PerformanceData, L"HKPD", L"HKEY_PERFORMANCE_DATA"},
    {RegRoot::CurrentConfig, L"HKCC", L"HKEY_CURRENT_CONFIG"},
    {RegRoot::DynData, L"HKDD", L"HKEY_DYN_DATA"},
};

const RootName* Find(RegRoot root) {
  for (const RootName& entry : kRootNames) {
    if (entry.root == root) return &entry;
  }
  return nullptr;
}

}  // namespace

// Only the short names are compared, without case as SameText folds it, so "hklm" gives
// LocalMachine while "HKEY_LOCAL_MACHINE" fails; root is written either way.
bool ParseRegRoot(std::wstring_view text, RegRoot& root) {
  for (const RootName& entry : kRootNames) {
    if (SameText(text, entry.shortName)) {
      root = entry.root;
      return true;
    }
  }
  root = RegRoot::None;
  return false;
}

std::wstring RegRootShortName(RegRoot root) {
  const RootName* entry = Find(root);
  // RegRoot::None has no entry, so Find gives nullptr and the name is empty.
  return entry ? entry->shortName : std::wstring();
}

std::wstring RegRootLongName(RegRoot root) {
  const RootName* entry = Find(root);
  return entry ? entry->longName : std::wstring();
}

}  // namespace nalo
