/*
 * Product scanner set up for whole-name file matches and for uninstall keys under
 * HKEY_LOCAL_MACHINE. On its thread, for each entry in order, it announces the product, waits, and
 * locates it through Installer and registry lookups. It then reports the location and, when that
 * location is confirmed, finds the application file and the listed files in one walk of the
 * install folder.
 */
#include "scanners/product_scanner_win.h"

#include "platform/environment.h"
#include "platform/msi_helper.h"

namespace nalo {

TProductScanner::TProductScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : TScanner(AOwner, IsWOW64, IsWinXP, stProducts) {
  SetScanType(fstFiles);
  TCustomRegScanner& registry = RegistryEngine();
  registry.SetRootKey(RegRoot::LocalMachine);
  // The trailing backslash lets product key names be appended directly.
  registry.SetSubKey(std::wstring(TCustomRegScanner::kUninstallKey) + L"\\");
  registry.SetKindKey(rskSame);
  registry.SetKindValue(rskSame);
}

// The thread reads FData: end it before it goes.
TProductScanner::~TProductScanner() { EndThread(); }

void TProductScanner::Add(const std::wstring& Name, const std::wstring& ProductApp, const std::wstring& RegKey,
                          const std::wstring& RegKeyValue, const std::wstring& UpgrdCode, bool ProductAppDefined,
                          const std::vector<std::wstring>& Files) {
  FData.Add(Name, ProductApp, RegKey, RegKeyValue, UpgrdCode, ProductAppDefined, Files);
}

void TProductScanner::ExecuteSearch() {
  // Every query loads and frees Msi.dll; pinned for the step, it is mapped only once.
  const TMsiLibraryPin msiPin;
  TCustomRegScanner& registry = RegistryEngine();
  // The lookups capture registry by reference and live only for this call.
  const TProductLookups lookups{
      &GetMsiProductProperty,
      [&registry](const std::wstring& key, const std::wstring& value, std::wstring& text) {
        return registry.ReadUninstallValue(key, value, text);
      },
      [](const std::wstring& folder) { return FolderExists(folder); },
  };
  std::vector<std::wstring> names;
  std::vector<std::wstring> paths;
  for (int i = 0; i < FData.Count() && FContinue.load(); ++i) {
    const TProductSearchItem* item = FData.GetSearchItem(i);
    if (!item) continue;
    bool goOn = true;
    DoProceed(item->FsName, goOn);
    if (!goOn) {
      FContinue.store(false);
      break;
    }
    PauseWhile(productPause_, FContinue);
    // The flag is checked again right after the pause, so a stop that arrives during the wait
    // skips the lookups.
    if (!FContinue.load()) break;

    const TProductLocation found = LocateProduct(*item, lookups);
    // A product with no known path is not reported at all.
    if (found.info.sPath.empty()) continue;
    DoProductFound(found.info);
    // Unconfirmed locations are reported, but their files are not searched.
    if (!found.confirmed) continue;
    // One walk of the install folder finds every file, however large the folder is.
    names.assign(1, item->FsAppFileName);
    names.insert(names.end(), item->FslFiles.begin(), item->FslFiles.end());
    if (!FFileScanner->FindFiles(found.info.sPath, names, paths)) continue;
    for (const std::wstring& path : paths) {
      // Only filled slots are reported. A stop silences the remaining reports, and the loop then
      // ends at the next product.
      if (!path.empty() && FContinue.load()) DoProductFileFound(item->FsName, path);
    }
  }
}

}  // namespace nalo
