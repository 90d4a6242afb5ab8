#pragma once
// The search entries of the product scanner and how one product is located: Windows
// Installer through the upgrade code first, then the product's uninstall keys. The lookups
// come in through TProductLookups, so the rules are the same for the system and for tests.
// Portable.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_object.h"
#include "scan_engine/scanner_types.h"

namespace nalo {

class TProductSearchItem : public TObject {
 public:
  std::wstring FsName;         // product name
  std::wstring FsRegKey;       // subkey names below the uninstall key, separated by ";"
  std::wstring FsRegKeyValue;  // value naming the install folder ("UninstallString", "InstallLocation")
  std::wstring FsUpgradeCode;  // Windows Installer upgrade code, or empty
  std::wstring FsAppFileName;  // file name of the main application
  bool FfAppFileDefined = false;
  std::vector<std::wstring> FslFiles;  // further file names of the product
};

// The entries in definition order.
class TProductSearchData : public TListObject {
 public:
  void Add(std::wstring Name, std::wstring ProductApp, std::wstring RegKey, std::wstring RegKeyValue,
           std::wstring UpgrdCode, bool ProductAppDefined, const std::vector<std::wstring>& Files);
  TProductSearchItem* GetSearchItem(int index) const { return GetItemAs<TProductSearchItem>(index); }
};

// The folder an uninstall command names: the folder part (up to the last '\' or ':') of the
// text between the first two double quotes, or to the end when the second is missing. Empty
// without a double quote; a value of at most two characters is taken whole.
std::wstring UninstallCommandFolder(std::wstring_view value);
// A "Language" value as the registry lookup returns it (the data read as UTF-16 text): its
// first two data bytes as a little-endian number. False for an empty text.
[[nodiscard]] bool UninstallValueLanguage(std::wstring_view text, uint32_t& language);
// An installer "Language" property: a decimal integer of 1 to 10 digits that fits 32 bits.
[[nodiscard]] bool DecimalLanguage(std::wstring_view text, uint32_t& language);

// What locating a product needs from the system.
struct TProductLookups {
  // The installer property of the first product related to the upgrade code; empty when none.
  std::function<std::wstring(const std::wstring& upgradeCode, const std::wstring& property)> msiProperty;
  // The value of the uninstall subkey; false when either is missing or unreadable.
  std::function<bool(const std::wstring& keyName, const std::wstring& valueName, std::wstring& text)> uninstallValue;
  std::function<bool(const std::wstring& folder)> folderExists;
};

struct TProductLocation {
  // sPath empty: the product was not found. nLanguage kUnknownLanguage when unknown.
  TProductInfo info;
  // sPath is an existing folder, so its files can be searched.
  bool confirmed = false;
};

// Locates one product. The installer's InstallLocation wins (the registry is not asked then,
// even when the folder does not exist); otherwise the uninstall keys are tried in order until
// one confirms an existing folder, each later key overriding version, date and language.
// Locations end with a delimiter.
TProductLocation LocateProduct(const TProductSearchItem& item, const TProductLookups& lookups);

}  // namespace nalo
