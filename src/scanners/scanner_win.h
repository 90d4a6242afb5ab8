#pragma once
// The typed scanner: one class for every kind of search, on the thread base and the file
// engine of scan_engine/file_scanner_win.h (whose rules for owners and threads hold here too).
#include <memory>
#include <string>
#include <vector>

#include "scan_engine/file_scanner_win.h"
#include "scan_engine/scanner_types.h"

namespace nalo {

class TScanner;
class TMySystemControl;

// The registry engine of a scanner of kind stDrivers, stProducts or stRegistry; nullptr
// while the program has none. The registry engine's unit defines it and binds the engine's
// events to the scanner's DoKeyFound, DoKeyValueFound, DoProceed and DoProgressFinish.
std::unique_ptr<TCustomScanner> CreateRegScannerEngine(TScanner& Scanner, bool IsWOW64, bool IsWinXP);

// One class for every kind of search; owns the engines its kind needs and routes Start and
// Stop to the thread that does the work.
class TScanner : public TCustomScanner {
 public:
  TScanner(void* AOwner, bool IsWOW64, bool IsWinXP, TScanType AScanType);
  ~TScanner() override;

  [[nodiscard]] bool Start() override;
  [[nodiscard]] bool Stop() override;
  bool Started() const override;

  TScanType Kind() const { return FeScanType; }

  // The file engine's fields; raise NaloError("Property not supported by this class
  // instance") when the scanner has no file engine.
  std::vector<std::wstring>& InitPath();
  std::vector<std::wstring>& SearchFiles();
  TFileScanType ScanType() const;
  void SetScanType(TFileScanType value);
  // The registry engine, whose key list is SearchKeys; raises as above when there is none.
  TCustomScanner& RegEngine();

  TFileFound OnFileFound;
  TProceed OnProceed;
  TKeyFound OnKeyFound;
  TKeyValueFound OnKeyValueFound;
  TProductFound OnProductFound;
  TProductFileFound OnProductFileFound;
  TDriverFound OnDriverFound;
  TCanDeviceFound OnCanDeviceFound;
  TLinDeviceFound OnLinDeviceFound;
  TZerArezFound OnZerArezFound;
  TProgressFinish OnProgressFinish;

  // Dispatchers, filtered by kind; also the targets of the engines' events.
  void DoFileFound(const std::wstring& sFullPath, const std::wstring& sFileName);
  void DoProceed(const std::wstring& sText, bool& Continue);
  void DoKeyFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName);
  void DoKeyValueFound(RegRoot Root, const std::wstring& sKeyName, const std::wstring& sKeyValue);
  void DoProductFound(const TProductInfo& Info);
  void DoProductFileFound(const std::wstring& sProductName, const std::wstring& sFileName);
  void DoDriverFound(const std::wstring& sDriverName, const std::wstring& sSysFile, const std::wstring& sInfFile,
                     const std::wstring& sOemFile, bool fSysFileFound);
  void DoCanDeviceFound(TJcanUsbDevice* Device);
  void DoLinDeviceFound(TJlinUsbDevice* Device);
  void DoZerArezFound(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass, const std::wstring& sInfoText);
  // OnProgressFinish with this scanner as Sender, for every kind.
  void DoProgressFinish();

 protected:
  // Own thread (stDrivers, stProducts, stSystemInfo): runs ExecuteSearch, then the finish event.
  void Execute() override;
  // The kind's search on the scanner's own thread; the concrete scanners override it.
  virtual void ExecuteSearch() {}

  std::unique_ptr<TCustomFileScanner> FFileScanner;
  std::unique_ptr<TCustomScanner> FRegScanner;
  // The system-information collector of stSystemInfo, created by the system scanner.
  std::unique_ptr<TMySystemControl> FSystemInfo;
  TScanType FeScanType;

 private:
  TCustomFileScanner& FileEngine() const;
};

}  // namespace nalo
