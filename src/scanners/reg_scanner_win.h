#pragma once
// The registry engine and the registry scanner.
//
// TCustomRegScanner works through its search entries on its own thread and reports matching
// keys and values; used as a plain object it answers single value lookups on the caller's
// thread (ReadUninstallValue, for the product scanner). TRegScanner is the scanner of kind
// stRegistry whose engine does the registry step.
#include <chrono>
#include <string>
#include <vector>

#include "scanners/reg_search.h"
#include "scanners/scanner_win.h"

namespace nalo {

class TCustomRegScanner : public TCustomScanner {
 public:
  // The pause before each search entry.
  static constexpr std::chrono::milliseconds kEntryPause{150};
  // The key below HKEY_LOCAL_MACHINE that ReadUninstallValue looks in.
  static constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

  // Root HKEY_CLASSES_ROOT, empty SubKey, both kinds rskSame.
  TCustomRegScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  ~TCustomRegScanner() override;

  // Root and parent key of the value lookups.
  RegRoot RootKey() const { return FhKey; }
  void SetRootKey(RegRoot value) { FhKey = value; }
  const std::wstring& SubKey() const { return FsSubKey; }
  void SetSubKey(std::wstring value) { FsSubKey = std::move(value); }
  // Lists kept for callers; the search does not use them.
  std::vector<std::wstring>& SearchKeys() { return FsKeys; }
  std::vector<std::wstring>& SearchValues() { return FsValues; }
  TRegScanKind KindKey() const { return FeKindKey; }
  void SetKindKey(TRegScanKind value) { FeKindKey = value; }
  TRegScanKind KindValue() const { return FeKindValue; }
  void SetKindValue(TRegScanKind value) { FeKindValue = value; }

  // Adds a search entry; false (nothing added) for a kind outside 0..11. Before Start.
  [[nodiscard]] bool Add(TRegScanType AType, RegRoot ARoot, std::wstring ASubKey, std::wstring AValueOrKey, int AKind);
  const TRegistrySearchData& Data() const { return FValues; }

  // Value lookup for the product scanner, on the calling thread (the engine's thread need not
  // run). Sets RootKey to HKEY_LOCAL_MACHINE, SubKey to kUninstallKey and both kinds to
  // rskSame, then takes the first subkey of the uninstall key named KeyName and in it the
  // first value named ValueName (both ASCII case ignored), and reads at most 1024 bytes of its
  // data as UTF-16 text up to the first zero character: text values come back as they are,
  // numbers as their raw bytes (REG_DWORD 1031 gives the one character U+0407). On 64-bit
  // Windows (IsWOW64) the 64-bit view is tried first, then the 32-bit view.
  // True and Text when found; false and an empty Text when not, or when the data is larger.
  [[nodiscard]] bool ReadUninstallValue(const std::wstring& KeyName, const std::wstring& ValueName, std::wstring& Text);
  // The same lookup below RootKey\SubKey with KindKey and KindValue as they are set.
  [[nodiscard]] bool ReadValue(const std::wstring& KeyName, const std::wstring& ValueName, std::wstring& Text);

  // Raised on the engine's thread: before each entry the root's long name, "\" and the entry's
  // key (the handler's false answer stops the search); each found key with its holding path;
  // each found value as "name = data" with its key path.
  TProceed OnProceedKey;
  TKeyFound OnKeyFound;
  TKeyValueFound OnKeyValueFound;

  // Tests and benchmarks: another pause before each entry (kEntryPause by default; zero skips
  // it) and another registry. Before Start; the source must outlive the engine.
  void SetEntryPause(std::chrono::milliseconds pause) { entryPause_ = pause; }
  void SetRegistrySource(IRegistrySource& source) { source_ = &source; }

 protected:
  void Execute() override;

 private:
  // Searches one entry in one view and reports what it found.
  void SearchEntry(RegRoot root, const TRegistrySearchItem& item, bool view64);

  RegRoot FhKey = RegRoot::ClassesRoot;
  std::wstring FsSubKey;
  std::vector<std::wstring> FsKeys;
  std::vector<std::wstring> FsValues;
  TRegistrySearchData FValues;
  TRegScanKind FeKindKey = rskSame;
  TRegScanKind FeKindValue = rskSame;
  std::chrono::milliseconds entryPause_ = kEntryPause;
  IRegistrySource* source_;
};

// The scanner of kind stRegistry: its engine's thread does the work.
class TRegScanner : public TScanner {
 public:
  // Both kinds of the engine rskSubSame.
  TRegScanner(void* AOwner, bool IsWOW64, bool IsWinXP);

  // A search entry; false (nothing added) for a kind outside 0..11.
  [[nodiscard]] bool Add(TRegScanType AType, RegRoot ARoot, std::wstring ASubKey, std::wstring AValueOrKey, int AKind);
  TCustomRegScanner& Engine();
};

}  // namespace nalo
