/*
 * Keeps the product scanner's search entries and finds where one product is installed.
 * TProductSearchData::Add turns each definition into an owned TProductSearchItem. LocateProduct
 * first asks the installer for properties of the item's upgrade code, then goes through the item's
 * uninstall subkeys. The three parser helpers turn the text that comes back into a folder or a
 * language. Every system access goes through the TProductLookups callbacks.
 */
#include "scanners/product_search.h"

#include <memory>
#include <utility>

#include "core/text.h"
#include "results/summary.h"
#include "scan_engine/file_walk.h"

namespace nalo {

// The strings are moved into the new item and Files is copied; the list takes ownership and the
// result of its Add is not used.
void TProductSearchData::Add(std::wstring Name, std::wstring ProductApp, std::wstring RegKey, std::wstring RegKeyValue,
                             std::wstring UpgrdCode, bool ProductAppDefined, const std::vector<std::wstring>& Files) {
  auto item = std::make_unique<TProductSearchItem>();
  item->FsName = std::move(Name);
  item->FsAppFileName = std::move(ProductApp);
  item->FsRegKey = std::move(RegKey);
  item->FsRegKeyValue = std::move(RegKeyValue);
  item->FsUpgradeCode = std::move(UpgrdCode);
  item->FfAppFileDefined = ProductAppDefined;
  item->FslFiles = Files;
  (void)TListObject::Add(std::move(item));
}

std::wstring UninstallCommandFolder(std::wstring_view value) {
  std::wstring_view command = value;
  // A value of at most two characters skips the quote search and is cut as it stands, so "C:"
  // gives "C:".
  if (value.size() > 2) {
    const size_t first = value.find(L'"');
    // An unquoted command longer than two characters yields no folder.
    if (first == std::wstring_view::npos) return {};
    const size_t second = value.find(L'"', first + 1);
    command = value.substr(first + 1, second == std::wstring_view::npos ? std::wstring_view::npos : second - first - 1);
  }
  const size_t cut = command.find_last_of(L"\\:");
  if (cut == std::wstring_view::npos) return {};
  return std::wstring(command.substr(0, cut + 1));
}

bool UninstallValueLanguage(std::wstring_view text, uint32_t& language) {
  if (text.empty()) return false;
  language = static_cast<uint16_t>(text[0]);
  return true;
}

bool DecimalLanguage(std::wstring_view text, uint32_t& language) {
  // Ten digits at most keep the uint64_t sum from overflowing, since 9999999999 is far below 2^64;
  // the 32-bit limit is checked afterwards, so "4294967296" fails.
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<uint64_t>(c - L'0');
  }
  if (value > 0xFFFFFFFFu) return false;
  language = static_cast<uint32_t>(value);
  return true;
}

TProductLocation LocateProduct(const TProductSearchItem& item, const TProductLookups& lookups) {
  TProductLocation result;
  TProductInfo& info = result.info;
  info.sName = item.FsName;
  info.fAppDefined = item.FfAppFileDefined;
  std::wstring& location = info.sPath;
  // settle runs after each new location: it adds the delimiter and records whether that folder
  // exists; an empty location leaves confirmed as it was.
  const auto settle = [&] {
    if (location.empty()) return;
    location = IncludeTrailingDelimiter(location);
    result.confirmed = lookups.folderExists(location);
  };

  if (!item.FsUpgradeCode.empty()) {
    location = lookups.msiProperty(item.FsUpgradeCode, L"InstallLocation");
    settle();
    info.sVersion = lookups.msiProperty(item.FsUpgradeCode, L"VersionString");
    info.sDate = lookups.msiProperty(item.FsUpgradeCode, L"InstallDate");
    uint32_t language = 0;
    if (DecimalLanguage(lookups.msiProperty(item.FsUpgradeCode, L"Language"), language)) info.nLanguage = language;
  }

  // The registry is tried only when the installer gave no location, and this test is made once
  // before the loop.
  if (location.empty() && !item.FsRegKey.empty()) {
    const bool byCommand = SameTextAscii(item.FsRegKeyValue, L"UninstallString");
    const bool byLocation = SameTextAscii(item.FsRegKeyValue, L"InstallLocation");
    std::wstring text;
    for (const std::wstring& key : SplitText(item.FsRegKey, L';')) {
      // The check comes before the lookups, so the key that confirmed a folder still sets version,
      // date and language before the next iteration stops.
      if (result.confirmed) break;
      if (lookups.uninstallValue(key, item.FsRegKeyValue, text)) {
        // A command without a usable folder empties location, so a later key can still set it.
        if (byCommand) location = UninstallCommandFolder(text);
        if (byLocation) location = text;
        settle();
      }
      if (lookups.uninstallValue(key, L"DisplayVersion", text)) info.sVersion = text;
      if (lookups.uninstallValue(key, L"InstallDate", text)) info.sDate = text;
      uint32_t language = 0;
      if (lookups.uninstallValue(key, L"Language", text) && UninstallValueLanguage(text, language)) {
        info.nLanguage = language;
      }
    }
  }
  return result;
}

}  // namespace nalo
