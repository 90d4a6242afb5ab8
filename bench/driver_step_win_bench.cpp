// The analysis driver's driver step over an INF folder of 2,000 files against a bare listing of
// the folder plus one SetupQueryInfOriginalFileInformation call per file (with the information
// block it needs from SetupGetInfInformation), in the same run. The driver step runs with a
// headless owner (this thread, running a message loop) that receives every notification; the
// driver scanner alone, with empty handlers, is measured beside it. The definition holds six
// drivers whose INF files are not in the folder, so no system file is searched: the listing,
// the setup calls and the notifications are what counts.
// Prints figures; run under Wine by hand:
//   scripts/wine-run.sh build/<dir>/bench/driver_step_win_bench.exe [--keep]
// The folder is made in the temporary folder and removed at the end unless --keep is given.
#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "analysis/analyse_win.h"
#include "bench_win.h"
#include "platform/unique_resource.h"
#include "scanners/driver_scanner_win.h"

namespace {

using namespace nalo;
using bench::Now;
using bench::RemoveTree;

constexpr int kInfFiles = 2000;

std::wstring BenchFolder() { return bench::TempSubfolder(L"NaloInfBench"); }

bool Generate(const std::wstring& folder) {
  const std::wstring marker = folder + L"complete.mark";
  if (::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  ::CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t name[32];
  for (int i = 0; i < kInfFiles; ++i) {
    std::swprintf(name, 32, L"oem%d.inf", i);
    char text[512];
    const int size = std::snprintf(text, sizeof text,
                                   "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Net\r\n"
                                   "ClassGuid={4D36E972-E325-11CE-BFC1-08002BE10318}\r\nProvider=%%Mfg%%\r\n"
                                   "DriverVer=01/01/2024,1.0.0.%d\r\n\r\n[Manufacturer]\r\n%%Mfg%%=Models\r\n\r\n"
                                   "[Models]\r\n%%Dev%%=Install,PCI\\VEN_1234&DEV_%04d\r\n\r\n[Strings]\r\n"
                                   "Mfg=\"Bench Maker\"\r\nDev=\"Bench Device %d\"\r\n",
                                   i, i, i);
    UniqueFileHandle h(::CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!h || !::WriteFile(h.get(), text, static_cast<DWORD>(size), &written, nullptr)) return false;
  }
  UniqueFileHandle m(::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  return true;
}

// The bare loop: list *.inf, and for each file the information block and its original name.
double RunBare(const std::wstring& folder, long& named) {
  named = 0;
  const double t0 = Now();
  WIN32_FIND_DATAW d;
  UniqueFind find(::FindFirstFileW((folder + L"*.inf").c_str(), &d));
  if (!find) return -1;
  do {
    const std::wstring path = folder + d.cFileName;
    DWORD required = 0;
    if (!::SetupGetInfInformationW(path.c_str(), INFINFO_DEFAULT_SEARCH, nullptr, 0, &required)) continue;
    UniqueGlobal block(::GlobalAlloc(GPTR, required));
    auto* info = static_cast<PSP_INF_INFORMATION>(static_cast<void*>(block.get()));
    if (!info || !::SetupGetInfInformationW(path.c_str(), INFINFO_DEFAULT_SEARCH, info, required, nullptr)) continue;
    SP_ORIGINAL_FILE_INFO_W original{};
    original.cbSize = sizeof(original);
    if (::SetupQueryInfOriginalFileInformationW(info, 0, nullptr, &original)) ++named;
  } while (::FindNextFileW(find.get(), &d));
  return Now() - t0;
}

void AddDrivers(TDefinitionData& definition) {
  for (int i = 0; i < 6; ++i) {
    const std::wstring stem = L"nwbench" + std::to_wstring(i);
    definition.Files().Add(100 + 2 * i, stem + L".sys");
    definition.Files().Add(101 + 2 * i, stem + L".inf");
    if (TDriver* driver = definition.Drivers().Add(100 + 2 * i)) {
      driver->SetInfFileId(101 + 2 * i);
      driver->SetName(L"Bench driver " + std::to_wstring(i));
    }
  }
  definition.Loaded = true;
}

// (b) The driver step owned by this thread; its message loop runs until OnFinished.
double RunStep(TDefinitionData& definition, const std::wstring& folder, long& examined) {
  examined = 0;
  TAnalyse analyse(&definition);
  analyse.Settings().KeepStoredValues();
  TSearchFeatures drivers;
  drivers.Include(sfDrivers);
  analyse.Settings().SetFeatures(drivers);
  analyse.SetDriverStepSetup([&](TDriverScanner& scanner) { scanner.SetInfFolder(folder); });
  analyse.OnProcess = [&](TProcessType type, const std::wstring&, const std::wstring&) {
    examined += type == ptScanDriver;
  };
  return bench::RunHeadless(analyse);
}

// (c) The driver scanner alone on its thread, empty handlers.
double RunScanner(const std::wstring& folder, long& examined) {
  examined = 0;
  TDriverScanner scanner(nullptr, false, true);
  for (int i = 0; i < 6; ++i) scanner.Add(L"d", L"nwbench.sys", L"nwbench" + std::to_wstring(i) + L".inf");
  scanner.SetInfFolder(folder);
  scanner.OnProceed = [&](const std::wstring&, bool&) { ++examined; };
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  double end = 0;
  scanner.OnProgressFinish = [&](TCustomScanner*) {
    end = Now();
    ::SetEvent(done.get());
  };
  const double t0 = Now();
  if (!scanner.Start()) return -1;
  ::WaitForSingleObject(done.get(), INFINITE);
  static_cast<void>(scanner.Stop());  // collects the ended thread
  return end - t0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool keep = argc > 1 && !std::wcscmp(argv[1], L"--keep");
  const std::wstring folder = BenchFolder();
  if (!Generate(folder)) {
    std::printf("cannot generate the INF folder\n");
    return 1;
  }
  TDefinitionData definition;
  AddDrivers(definition);
  long named = 0, stepExamined = 0, scannerExamined = 0;
  RunBare(folder, named);  // warm the caches for all
  constexpr int kRounds = 5;
  double bare = 1e9, step = 1e9, scanner = 1e9;
  for (int r = 0; r < kRounds; ++r) {
    // Rounds alternate; the best of each counts (the machine is shared).
    bare = std::min(bare, RunBare(folder, named));
    step = std::min(step, RunStep(definition, folder, stepExamined));
    scanner = std::min(scanner, RunScanner(folder, scannerExamined));
  }
  std::printf("INF folder: %d files in %ls; best of %d rounds\n", kInfFiles, folder.c_str(), kRounds);
  std::printf("bare listing + setup query per file:   %7.3f s  (%ld original names)\n", bare, named);
  std::printf("driver step, headless owner:           %7.3f s  (%ld INF files announced)  -> %.2f of bare speed\n",
              step, stepExamined, bare / step);
  std::printf("driver scanner alone, empty handlers:  %7.3f s  (%ld INF files)  -> %.2f of bare speed\n", scanner,
              scannerExamined, bare / scanner);
  if (!keep) {
    RemoveTree(folder);
    std::printf("removed %ls\n", folder.c_str());
  }
  return 0;
}
