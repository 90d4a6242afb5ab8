/*
 * Connects registry searching to the scanner framework and answers single value lookups.
 * CreateRegScannerEngine builds a TCustomRegScanner and forwards its events to the owning
 * TScanner. Execute runs on the engine's thread and goes through each root group and entry. It
 * reports, pauses, then searches the entry in the process's view. For HKEY_LOCAL_MACHINE\Software
 * it also searches the 64-bit view. ReadUninstallValue and ReadValue share the FhKey, FsSubKey and
 * kind fields with Execute, which rewrites the kinds for each entry.
 */
#include "scanners/reg_scanner_win.h"

#include <windows.h>

#include "definitions/reg_root_win.h"
#include "platform/registry_roots.h"
#include "scanners/reg_source_win.h"

namespace nalo {

namespace {

std::wstring RootLongName(RegRoot root) { return RootKeyToStr(RegRootToHkey(root), true); }

}  // namespace

std::unique_ptr<TCustomScanner> CreateRegScannerEngine(TScanner& Scanner, bool IsWOW64, bool IsWinXP) {
  auto engine = std::make_unique<TCustomRegScanner>(Scanner.Owner(), IsWOW64, IsWinXP);
  // The handlers hold a plain pointer to Scanner, so it has to exist for as long as the engine can
  // raise events.
  TScanner* scanner = &Scanner;
  engine->OnKeyFound = [scanner](RegRoot root, const std::wstring& path, const std::wstring& name) {
    scanner->DoKeyFound(root, path, name);
  };
  engine->OnKeyValueFound = [scanner](RegRoot root, const std::wstring& path, const std::wstring& value) {
    scanner->DoKeyValueFound(root, path, value);
  };
  engine->OnProceedKey = [scanner](const std::wstring& text, bool& goOn) { scanner->DoProceed(text, goOn); };
  engine->SetOnFinish([scanner](TCustomScanner*) { scanner->DoProgressFinish(); });
  return engine;
}

// ---- TCustomRegScanner

TCustomRegScanner::TCustomRegScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : TCustomScanner(AOwner, IsWOW64, IsWinXP), source_(&TWin32RegistrySource::Instance()) {}

// The thread is ended here, while FValues and the handlers that Execute uses still exist.
TCustomRegScanner::~TCustomRegScanner() { EndThread(); }

bool TCustomRegScanner::Add(TRegScanType AType, RegRoot ARoot, std::wstring ASubKey, std::wstring AValueOrKey,
                            int AKind) {
  return FValues.Add(AType, ARoot, std::move(ASubKey), std::move(AValueOrKey), AKind);
}

void TCustomRegScanner::Execute() {
  try {
    // FContinue is tested in both loops and again inside the searches, so a stop takes effect
    // between entries and between finds.
    for (int g = 0; g < FValues.Count() && FContinue.load(); ++g) {
      const TRegistrySearchItems* group = FValues.GetGroup(g);
      for (int i = 0; group && i < group->Count() && FContinue.load(); ++i) {
        const TRegistrySearchItem* item = group->GetSearchItem(i);
        if (!item) continue;
        const RegRoot root = group->RootKey();
        bool goOn = true;
        // The handler sees the root's long name, a backslash and the entry's subkey; answering
        // false stops every remaining entry, not just this one.
        if (OnProceedKey) OnProceedKey(RootLongName(root) + L"\\" + item->FsSubKey, goOn);
        if (!goOn) {
          FContinue.store(false);
          break;
        }
        PauseWhile(entryPause_, FContinue);
        FeKindKey = item->FeKind;
        // A key entry leaves the value kind at rskSame, and a value entry uses its own kind for
        // both. The fields keep these values after the entry, so a later ReadValue uses them.
        FeKindValue = item->FeType == rstKey ? rskSame : item->FeKind;
        SearchEntry(root, *item, false);
        // Only a 32-bit process on 64-bit Windows searches HKEY_LOCAL_MACHINE\Software a second
        // time, in the 64-bit view.
        if (FfIsWOW64 && SearchesBothViews(root, item->FsSubKey)) SearchEntry(root, *item, true);
      }
    }
  } catch (...) {
    // A failing handler ends the search; the finish event still follows.
  }
  // The finish event follows a normal end, a stop and a caught exception alike; the started flag
  // is cleared after it.
  DoFinish();
  FThreadStarted.store(false);
}

void TCustomRegScanner::SearchEntry(RegRoot root, const TRegistrySearchItem& item, bool view64) {
  const TRegSearchContext ctx{*source_, FContinue, root, view64};
  const bool keys = item.FeType == rstKey;
  const std::vector<TRegFind> finds = keys ? SearchRegistryKeys(ctx, item.FsSubKey, FeKindKey, item.FsKeyOrValue)
                                           : SearchRegistryValues(ctx, item.FsSubKey, FeKindValue, item.FsKeyOrValue);
  // A 32-bit process's view of HKEY_LOCAL_MACHINE\Software lies below WOW6432Node: say so.
  const bool redirected = FfIsWOW64 && !view64 && root == RegRoot::LocalMachine;
  for (const TRegFind& find : finds) {
    if (!FContinue.load()) break;
    // Example: a 32-bit view find held by "Software\\Foo\\" is reported as
    // "Software\\WOW6432Node\\Foo\\".
    const std::wstring path = redirected ? Wow64ViewPath(find.keyPath) : find.keyPath;
    if (keys) {
      if (OnKeyFound) OnKeyFound(root, path, find.text);
    } else if (OnKeyValueFound) {
      OnKeyValueFound(root, path, find.text);
    }
  }
}

bool TCustomRegScanner::ReadValue(const std::wstring& KeyName, const std::wstring& ValueName, std::wstring& Text) {
  Text.clear();
  // The 32-bit view is asked only when the 64-bit view finds nothing.
  if (FfIsWOW64 &&
      ReadMatchingValue(*source_, FhKey, true, FsSubKey, KeyName, FeKindKey, ValueName, FeKindValue, Text)) {
    return true;
  }
  return ReadMatchingValue(*source_, FhKey, false, FsSubKey, KeyName, FeKindKey, ValueName, FeKindValue, Text);
}

bool TCustomRegScanner::ReadUninstallValue(const std::wstring& KeyName, const std::wstring& ValueName,
                                           std::wstring& Text) {
  // These four fields stay set afterwards, so a later ReadValue looks below the uninstall key
  // unless they are changed.
  FhKey = RegRoot::LocalMachine;
  FsSubKey = kUninstallKey;
  FeKindKey = rskSame;
  FeKindValue = rskSame;
  return ReadValue(KeyName, ValueName, Text);
}

// ---- TRegScanner

TRegScanner::TRegScanner(void* AOwner, bool IsWOW64, bool IsWinXP) : TScanner(AOwner, IsWOW64, IsWinXP, stRegistry) {
  // Execute overwrites both kinds with each entry's own, so these values count only for lookups
  // made before any entry runs.
  Engine().SetKindKey(rskSubSame);
  Engine().SetKindValue(rskSubSame);
}

bool TRegScanner::Add(TRegScanType AType, RegRoot ARoot, std::wstring ASubKey, std::wstring AValueOrKey, int AKind) {
  return Engine().Add(AType, ARoot, std::move(ASubKey), std::move(AValueOrKey), AKind);
}

// The static_cast does not check the type: RegEngine must hold the TCustomRegScanner made by
// CreateRegScannerEngine.
TCustomRegScanner& TRegScanner::Engine() { return static_cast<TCustomRegScanner&>(RegEngine()); }

}  // namespace nalo
