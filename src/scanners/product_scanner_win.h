#pragma once
// The product scanner: where the definition's software products are installed.
//
// On its own thread, for each product in definition order, it announces the product, pauses,
// asks Windows Installer through the upgrade code and else the product's uninstall keys
// (LocateProduct), raises OnProductFound when a location is known and, when that folder
// exists, OnProductFileFound for the main application and each further file found below it.
// Msi.dll stays loaded for the whole step (TMsiLibraryPin).
#include <chrono>
#include <string>
#include <vector>

#include "scanners/product_search.h"
#include "scanners/reg_scanner_win.h"
#include "scanners/scanner_win.h"

namespace nalo {

class TProductScanner : public TScanner {
 public:
  // The pause before each product's lookups.
  static constexpr std::chrono::milliseconds kProductPause{150};

  // The registry engine looks in HKEY_LOCAL_MACHINE\...\Uninstall\ with rskSame for keys and
  // values; the file engine compares whole file names.
  TProductScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  ~TProductScanner() override;

  // One search entry per definition product, in definition order (the file names are
  // copied). Before Start.
  void Add(const std::wstring& Name, const std::wstring& ProductApp, const std::wstring& RegKey,
           const std::wstring& RegKeyValue, const std::wstring& UpgrdCode, bool ProductAppDefined,
           const std::vector<std::wstring>& Files);
  const TProductSearchData& Data() const { return FData; }
  TCustomRegScanner& RegistryEngine() { return static_cast<TCustomRegScanner&>(RegEngine()); }

  // Tests and benchmarks: another pause before each product (kProductPause by default; zero
  // skips it). Before Start.
  void SetProductPause(std::chrono::milliseconds pause) { productPause_ = pause; }

 protected:
  void ExecuteSearch() override;

 private:
  TProductSearchData FData;
  std::chrono::milliseconds productPause_ = kProductPause;
};

}  // namespace nalo
