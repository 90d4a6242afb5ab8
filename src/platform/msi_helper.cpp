/*
 * Loads Msi.dll through a replaceable process-wide source, resolves two entry points and runs one
 * product-property query per loader. The loader's UniqueModule frees the module when the query
 * ends.
 */
#include "platform/msi_helper.h"

#include <atomic>

#include "platform/system_library.h"

namespace nalo {

namespace {

HMODULE LoadSystemMsi() { return LoadSystemLibrary(L"msi.dll"); }

// Atomic, so a source set on one thread is seen by loaders created on other threads.
std::atomic<TMsiModuleSource> g_msiSource{&LoadSystemMsi};

// A product code in braces with its terminating zero.
constexpr DWORD kProductCodeChars = 39;
constexpr DWORD kPropertyChars = MAX_PATH;

}  // namespace

// A null source puts the default back.
void SetMsiModuleSource(TMsiModuleSource source) { g_msiSource.store(source ? source : &LoadSystemMsi); }

TMsiModuleSource DefaultMsiModuleSource() { return &LoadSystemMsi; }

TMsiLoader::TMsiLoader() : FhModule(g_msiSource.load()()) {
  if (!FhModule) return;
  FMsiEnumRelatedProducts = GetProc<TMsiEnumRelatedProducts>(FhModule.get(), "MsiEnumRelatedProductsW");
  FMsiGetProductInfo = GetProc<TMsiGetProductInfo>(FhModule.get(), "MsiGetProductInfoW");
  FfLoaded = FMsiEnumRelatedProducts && FMsiGetProductInfo;
}

TMsiLibraryPin::TMsiLibraryPin() : module_(g_msiSource.load()()) {}

// Clears the entry points before freeing the module, so no pointer into it is left behind.
void TMsiLoader::Destory() {
  FfLoaded = false;
  FMsiEnumRelatedProducts = nullptr;
  FMsiGetProductInfo = nullptr;
  FhModule.reset();
}

std::wstring GetMsiProductProperty(const std::wstring& UpgradeCode, const std::wstring& Property) {
  try {
    TMsiLoader loader;
    if (!loader.Loaded()) return {};
    wchar_t productCode[kProductCodeChars] = {};
    if (loader.MsiEnumRelatedProducts()(UpgradeCode.c_str(), 0, 0, productCode) != ERROR_SUCCESS) return {};
    // Forces a terminator into the last slot before the code is passed to the next call.
    productCode[kProductCodeChars - 1] = L'\0';
    wchar_t value[kPropertyChars] = {};
    DWORD chars = kPropertyChars;
    if (loader.MsiGetProductInfo()(productCode, Property.c_str(), value, &chars) != ERROR_SUCCESS) return {};
    // chars goes in as the buffer's capacity and comes back as the value's length without its
    // terminator; a length that fills the buffer is refused.
    if (chars >= kPropertyChars) return {};
    return std::wstring(value, chars);
  } catch (...) {
    return {};
  }
}

}  // namespace nalo
