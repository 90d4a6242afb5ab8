#pragma once
// Windows Installer queries through Msi.dll loaded at run time from the system folder.
//
// Each query loads the library, asks, and frees it again, on the calling thread; a missing
// library or entry point only makes the answer empty.
#include <windows.h>

#include <string>

#include "platform/unique_resource.h"

namespace nalo {

// The module TMsiLoader loads; the default is LoadSystemLibrary(L"msi.dll"). Tests put a
// library without the entry points, or none at all (nullptr), in its place. The source is
// process-wide; set it while no query runs. The loader frees what the source returns.
using TMsiModuleSource = HMODULE (*)();
void SetMsiModuleSource(TMsiModuleSource source);
TMsiModuleSource DefaultMsiModuleSource();

class TMsiLoader {
 public:
  using TMsiEnumRelatedProducts = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);
  using TMsiGetProductInfo = UINT(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD);

  // Loads the library and resolves MsiEnumRelatedProductsW and MsiGetProductInfoW; Loaded
  // only when both were found.
  TMsiLoader();
  // Frees the library.
  ~TMsiLoader() { Destory(); }
  TMsiLoader(const TMsiLoader&) = delete;
  TMsiLoader& operator=(const TMsiLoader&) = delete;

  bool Loaded() const { return FfLoaded; }
  // Null unless Loaded.
  TMsiEnumRelatedProducts MsiEnumRelatedProducts() const { return FMsiEnumRelatedProducts; }
  TMsiGetProductInfo MsiGetProductInfo() const { return FMsiGetProductInfo; }

  // Frees the library now; the entry points are gone with it.
  void Destory();

 private:
  UniqueModule FhModule;
  bool FfLoaded = false;
  TMsiEnumRelatedProducts FMsiEnumRelatedProducts = nullptr;
  TMsiGetProductInfo FMsiGetProductInfo = nullptr;
};

// Keeps the library loaded while it lives. The queries in between still load and free it each
// time, but only the reference count moves: mapping Msi.dll anew costs about 200 ms under
// Wine, against about 1 ms for a query.
class TMsiLibraryPin {
 public:
  TMsiLibraryPin();
  bool Pinned() const { return static_cast<bool>(module_); }

 private:
  UniqueModule module_;
};

// The installer property (e.g. L"InstallLocation", L"VersionString") of the first product
// related to UpgradeCode. Empty when the library or an entry point is missing, no product is
// related (also for an upgrade code that is no GUID) or the property is unknown, empty or
// longer than 259 characters. Never throws.
std::wstring GetMsiProductProperty(const std::wstring& UpgradeCode, const std::wstring& Property);

}  // namespace nalo
