/*
 * Maps registry roots to and from their four-letter names through the single table kRootNames, so
 * both directions stay in step. Names are matched with SameText.
 */
#include "definitions/reg_root.h"

#include "core/text.h"

namespace nalo {

namespace {

struct RootName {
  RegRoot root;
  const wchar_t* name;
};

constexpr RootName kRootNames[] = {
    {RegRoot::ClassesRoot, L"HKCR"}, {RegRoot::CurrentUser, L"HKCU"},   {RegRoot::LocalMachine, L"HKLM"},
    {RegRoot::Users, L"HKUS"},       {RegRoot::CurrentConfig, L"HKCC"}, {RegRoot::DynData, L"HKDD"},
    {RegRoot::PerformanceData, L"HKPD"},
};

}  // namespace

bool ParseRegRoot(std::wstring_view text, RegRoot& root) {
  for (const RootName& entry : kRootNames) {
    if (SameText(text, entry.name)) {
      root = entry.root;
      return true;
    }
  }
  // A failed parse still writes None, so the caller never keeps a stale root.
  root = RegRoot::None;
  return false;
}

std::wstring RegRootShortName(RegRoot root) {
  for (const RootName& entry : kRootNames) {
    if (entry.root == root) return entry.name;
  }
  return {};
}

}  // namespace nalo
