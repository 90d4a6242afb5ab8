#pragma once
// The driver scanner: which of the definition's drivers have an installed INF copy.
//
// On its own thread it lists the INF folder, asks setup for the name each INF file was
// delivered under, and for every INF copy of a searched driver looks for the driver's system
// file below the native System32 tree (WOW64 file-system redirection off for this thread only
// while FindFile runs), then raises OnDriverFound.
#include <functional>
#include <string>

#include "scanners/driver_search.h"
#include "scanners/scanner_win.h"

namespace nalo {

// The name an INF file was delivered under; false when it cannot be told.
using TOriginalInfNameReader = std::function<bool(const std::wstring& infPath, std::wstring& originalName)>;

class TDriverScanner : public TScanner {
 public:
  TDriverScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  ~TDriverScanner() override;

  // One search entry per definition driver, in definition order. Before Start.
  void Add(const std::wstring& Name, const std::wstring& SysName, const std::wstring& InfName);
  const TDriverSearchData& Data() const { return FData; }

  // Tests and benchmarks, before Start: another INF folder (default: the Windows folder's
  // "inf\"), another folder to search for system files (default: System32), and another
  // source of delivered names (default: GetOriginalInfName through setupapi). Folders end
  // with a delimiter.
  void SetInfFolder(std::wstring folder) { infFolder_ = std::move(folder); }
  void SetSystemFolder(std::wstring folder) { systemFolder_ = std::move(folder); }
  void SetOriginalInfNameReader(TOriginalInfNameReader reader) { originalInfName_ = std::move(reader); }

 protected:
  void ExecuteSearch() override;

 private:
  TDriverSearchData FData;
  std::wstring infFolder_;
  std::wstring systemFolder_;
  TOriginalInfNameReader originalInfName_;
};

}  // namespace nalo
