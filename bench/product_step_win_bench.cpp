// The product step for 50 installed Windows Installer packages (made by the build with wixl, in
// bench\product_packages\): half are found through their upgrade code, half through the uninstall
// key msiexec wrote (InstallLocation). The 150 ms pause per product is switched off in every
// measurement (with it the step takes 50 x 150 ms = 7.5 s more). Measured in one run:
//   (a) the product step of the analysis driver with a headless owner;
//   (b) the step's look-ups alone (LocateProduct over GetMsiProductProperty, ReadUninstallValue
//       and FolderExists), with Msi.dll pinned for the step as the scanner does;
//   (c) the same calls made bare: Msi.dll loaded once, MsiEnumRelatedProductsW and
//       MsiGetProductInfoW per property; per uninstall value RegOpenKeyExW of the uninstall key
//       and of the product's key and RegQueryValueExW, in the 64-bit view first (on 64-bit
//       Windows) and then in the program's own; GetFileAttributesW;
//   (d) the look-ups with Msi.dll loaded and freed for every query and nothing pinned;
//   (e) loading and freeing Msi.dll alone.
// Prints figures; run under Wine by hand (installing and removing 50 packages takes minutes):
//   scripts/wine-run.sh build/<dir>/bench/product_step_win_bench.exe [--installed] [--keep]
// --installed: the packages are in already; --keep: leave them installed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "bench_win.h"
#include "platform/environment.h"
#include "platform/msi_helper.h"
#include "platform/os_info.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"
#include "scanners/product_search.h"
#include "scanners/reg_scanner_win.h"

namespace {

using namespace nalo;
using bench::Now;

constexpr int kFirst = 10;
constexpr int kCount = 50;

std::wstring Number(int i) { return std::to_wstring(kFirst + i); }
std::wstring ProductCode(int i) { return L"{8D3B5E70-1C2A-4F6B-9E84-0000000000" + Number(i) + L"}"; }
std::wstring UpgradeCode(int i) { return L"{8D3B5E70-1C2A-4F6B-9E84-1000000000" + Number(i) + L"}"; }
bool ByInstaller(int i) { return i % 2 == 0; }

// Which products a look-up run takes: all, those found by upgrade code, those by uninstall key.
enum class Kind { kAll, kInstaller, kRegistry };
bool Takes(Kind kind, int i) { return kind == Kind::kAll || (kind == Kind::kInstaller) == ByInstaller(i); }

std::wstring PackageDir() {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir = exe;
  return dir.substr(0, dir.find_last_of(L'\\') + 1) + L"product_packages\\";
}

long Msiexec(const std::wstring& arguments) {
  std::wstring line = L"msiexec.exe " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
    return -1;
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  return static_cast<long>(code);
}

std::vector<TProductSearchItem> Items() {
  std::vector<TProductSearchItem> items(kCount);
  for (int i = 0; i < kCount; ++i) {
    TProductSearchItem& item = items[static_cast<size_t>(i)];
    item.FsName = L"Nalo Bench " + Number(i);
    item.FsAppFileName = L"NwBench.exe";
    if (ByInstaller(i)) {
      item.FsUpgradeCode = UpgradeCode(i);
    } else {
      item.FsRegKey = ProductCode(i);
      item.FsRegKeyValue = L"InstallLocation";
    }
  }
  return items;
}

void Define(TDefinitionData& definition) {
  definition.Files().Add(1, L"NwBench.exe");
  for (const TProductSearchItem& item : Items()) {
    if (TProduct* product = definition.Products().Add(1)) {
      product->SetName(item.FsName);
      product->SetUpgradeCode(item.FsUpgradeCode);
      product->SetRegKey(item.FsRegKey);
      product->SetRegKeyValue(item.FsRegKeyValue);
    }
  }
  definition.Loaded = true;
}

// (a)
double RunStep(TDefinitionData& definition, int& found) {
  found = 0;
  TAnalyse analyse(&definition);
  analyse.Settings().KeepStoredValues();
  TSearchFeatures products;
  products.Include(sfProducts);
  analyse.Settings().SetFeatures(products);
  analyse.SetProductStepSetup([](TProductScanner& scanner) { scanner.SetProductPause({}); });
  analyse.OnProcess = [&](TProcessType type, const std::wstring&, const std::wstring&) { found += type == ptProductFound; };
  return bench::RunHeadless(analyse);
}

// (b) and (d)
double RunLookups(bool pinned, int& confirmed, Kind kind = Kind::kAll) {
  confirmed = 0;
  TCustomRegScanner registry(nullptr, IsWOW64(), true);
  const TProductLookups lookups{
      &GetMsiProductProperty,
      [&registry](const std::wstring& key, const std::wstring& value, std::wstring& text) {
        return registry.ReadUninstallValue(key, value, text);
      },
      [](const std::wstring& folder) { return FolderExists(folder); },
  };
  const std::vector<TProductSearchItem> items = Items();
  const double t0 = Now();
  {
    std::unique_ptr<TMsiLibraryPin> pin;
    if (pinned) pin = std::make_unique<TMsiLibraryPin>();
    for (int i = 0; i < kCount; ++i) {
      if (Takes(kind, i)) confirmed += LocateProduct(items[static_cast<size_t>(i)], lookups).confirmed ? 1 : 0;
    }
  }
  return Now() - t0;
}

// (c)
double RunBare(int& confirmed, Kind kind = Kind::kAll) {
  confirmed = 0;
  using Enum = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);
  using Info = UINT(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD);
  const double t0 = Now();
  UniqueModule msi(LoadSystemLibrary(L"msi.dll"));
  const auto enumRelated = GetProc<Enum>(msi.get(), "MsiEnumRelatedProductsW");
  const auto productInfo = GetProc<Info>(msi.get(), "MsiGetProductInfoW");
  if (!enumRelated || !productInfo) return -1;
  const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  std::vector<REGSAM> views;
  if (IsWOW64()) views.push_back(KEY_WOW64_64KEY);
  views.push_back(0);
  for (int i = 0; i < kCount; ++i) {
    if (!Takes(kind, i)) continue;
    std::wstring location;
    if (ByInstaller(i)) {
      for (const wchar_t* property : {L"InstallLocation", L"VersionString", L"InstallDate", L"Language"}) {
        wchar_t code[39] = {};
        wchar_t value[MAX_PATH] = {};
        DWORD chars = MAX_PATH;
        if (enumRelated(UpgradeCode(i).c_str(), 0, 0, code) == ERROR_SUCCESS &&
            productInfo(code, property, value, &chars) == ERROR_SUCCESS && location.empty()) {
          location = value;
        }
      }
    } else {
      // The calls the lookup makes per value: the uninstall key and the product's key, in the
      // 64-bit view first (on 64-bit Windows), then in the program's own view.
      const std::wstring sub = ProductCode(i);
      for (const wchar_t* name : {L"InstallLocation", L"DisplayVersion", L"InstallDate", L"Language"}) {
        for (REGSAM view : views) {
          HKEY parent = nullptr;
          if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, uninstall.c_str(), 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view,
                              &parent) != ERROR_SUCCESS) {
            continue;
          }
          UniqueHkey openParent(parent);
          HKEY key = nullptr;
          if (::RegOpenKeyExW(parent, sub.c_str(), 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view, &key) !=
              ERROR_SUCCESS) {
            continue;
          }
          UniqueHkey open(key);
          BYTE data[1024];
          DWORD bytes = sizeof data;
          if (::RegQueryValueExW(key, name, nullptr, nullptr, data, &bytes) != ERROR_SUCCESS) continue;
          if (location.empty()) {
            location.assign(reinterpret_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
            location.resize(wcsnlen(location.c_str(), location.size()));
          }
          break;
        }
      }
    }
    const DWORD attributes = ::GetFileAttributesW(location.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ++confirmed;
  }
  return Now() - t0;
}

// (e)
double LoadAndFree(int times) {
  const double t0 = Now();
  for (int i = 0; i < times; ++i) UniqueModule msi(LoadSystemLibrary(L"msi.dll"));
  return (Now() - t0) / times;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool installed = false, keep = false;
  for (int i = 1; i < argc; ++i) {
    installed = installed || !std::wcscmp(argv[i], L"--installed");
    keep = keep || !std::wcscmp(argv[i], L"--keep");
  }
  if (!installed) {
    const double t0 = Now();
    for (int i = 0; i < kCount; ++i) {
      if (Msiexec(L"/i \"" + PackageDir() + L"nw_bench_" + Number(i) + L".msi\" /qn") != 0) {
        std::printf("msiexec could not install nw_bench_%ls.msi\n", Number(i).c_str());
        return 1;
      }
    }
    std::printf("installed %d packages in %.1f s\n", kCount, Now() - t0);
  }
  TDefinitionData definition;
  Define(definition);
  int found = 0, confirmedPinned = 0, confirmedBare = 0, confirmedLoose = 0;
  // Held while (a) to (c) run, so that none of them pays for mapping Msi.dll: the step maps it
  // once (e), the bare calls once as well.
  auto held = std::make_unique<UniqueModule>(LoadSystemLibrary(L"msi.dll"));
  RunBare(confirmedBare);  // warm the caches for all
  constexpr int kRounds = 15;
  double step = 1e9, pinned = 1e9, bare = 1e9;
  double pinnedMsi = 1e9, bareMsi = 1e9, pinnedReg = 1e9, bareReg = 1e9;
  int ignored = 0;
  for (int r = 0; r < kRounds; ++r) {
    // Rounds alternate; the best of each counts (the machine is shared).
    step = std::min(step, RunStep(definition, found));
    pinned = std::min(pinned, RunLookups(true, confirmedPinned));
    bare = std::min(bare, RunBare(confirmedBare));
    pinnedMsi = std::min(pinnedMsi, RunLookups(true, ignored, Kind::kInstaller));
    bareMsi = std::min(bareMsi, RunBare(ignored, Kind::kInstaller));
    pinnedReg = std::min(pinnedReg, RunLookups(true, ignored, Kind::kRegistry));
    bareReg = std::min(bareReg, RunBare(ignored, Kind::kRegistry));
  }
  held.reset();
  const double loose = RunLookups(false, confirmedLoose);
  const double loadFree = LoadAndFree(5);
  const int queries = 4 * ((kCount + 1) / 2);
  std::printf("%d products (%d by upgrade code, %d by uninstall key), pause 150 ms per product excluded; best of %d;\n"
              "(a) to (c) with Msi.dll mapped already: the step maps it once more, (e)\n",
              kCount, (kCount + 1) / 2, kCount / 2, kRounds);
  std::printf("(a) product step, headless owner:            %8.3f s  (%d found)\n", step, found);
  std::printf("(b) look-ups, Msi.dll pinned for the step:    %8.3f s  (%d confirmed)  -> %.2fx bare\n", pinned,
              confirmedPinned, pinned / bare);
  std::printf("(c) the same calls bare:                      %8.3f s  (%d confirmed)\n", bare, confirmedBare);
  std::printf("    by upgrade code: %.3f s against %.3f s bare (%.2fx); by uninstall key: %.3f s against %.3f s "
              "bare (%.2fx)\n",
              pinnedMsi, bareMsi, pinnedMsi / bareMsi, pinnedReg, bareReg, pinnedReg / bareReg);
  std::printf("(d) look-ups, Msi.dll loaded per query:       %8.3f s  (%d confirmed, %d queries)  -> %.2fx bare\n",
              loose, confirmedLoose, queries, loose / bare);
  std::printf("(e) loading and freeing Msi.dll once:         %8.3f ms\n", loadFree * 1000);
  std::printf("    the step with its pauses would take at least %.1f s more\n", kCount * 0.150);
  if (!keep) {
    for (int i = 0; i < kCount; ++i) Msiexec(L"/x " + ProductCode(i) + L" /qn");
    std::printf("removed the packages\n");
  }
  return 0;
}
