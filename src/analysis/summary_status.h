#pragma once
// How a file, driver or product result compares with the loaded definition, and the texts
// the summary views show for it. Pure functions: callable on any thread while the
// definition and the results are not changed. Portable: no Windows header.
#include <array>
#include <string>
#include <string_view>

#include "definitions/definition_data.h"
#include "fileinfo/file_platform.h"
#include "platform_logic/windows_generation.h"
#include "results/summary.h"

namespace nalo {

// Status codes.
inline constexpr int kStatusNewer = 1;           // newer than the latest version
inline constexpr int kStatusIdentical = 0;       // identical, or no verdict
inline constexpr int kStatusOutdated = -1;
inline constexpr int kStatusInvalidVersion = -2;  // the found version is invalid or unknown
inline constexpr int kStatusLatestUnknown = -3;
inline constexpr int kStatusPlatformMismatch = -4;

// The maker's libraries whose folder is checked against their platform.
inline constexpr std::array<std::wstring_view, 12> kMakerLibraryFiles = {
    L"nwcan32.dll",       L"nwcan64.dll",          L"nwcanarm64.dll",       L"NwLinApi.dll",
    L"JLinApi.dll",       L"Nalowerk.Bus.Interop.dll", L"NwSetupHelper.dll", L"nwcancfg.cpl",
    L"CanoviMonRes.dll",  L"LinoviCfgDe.dll",      L"Nalowerk.Bus.dll",     L"Nalowerk.Bus.Can.dll",
};

// fileName (ASCII letter case ignored) is one of kMakerLibraryFiles.
bool IsMakerLibraryFile(std::wstring_view fileName);

// A file of the given platform may lie in path (a folder ending with a delimiter) on a
// system of osPlatform. Files that are not maker libraries always pass; so do files outside
// folders ending with "Windows\SysWOW64" or "Windows\System32" (any letter case).
bool PassesPlatformFolderCheck(std::wstring_view fileName, std::wstring_view path, TFilePlatform platform,
                               TOSPlatform osPlatform);

// The definition entry of a file result: by name and the platform its TargetPlatform names
// when the definition knows that platform, else by name alone. None when not listed.
const TFile* FindDefinitionFile(const TDefinitionData& definition, const TFileSummary& file);

// Status codes above; 0 when definition is none or not loaded. osPlatform is the system's
// platform recorded in the analysis settings.
int GetFileStatus(const TDefinitionData* definition, const TFileSummary& file, TOSPlatform osPlatform);
int GetDriverStatus(const TDefinitionData* definition, const TDriverSummary& driver);
int GetProductStatus(const TDefinitionData* definition, const TProductSummary& product);

// The text of a status code for a result of the given kind; a driver judged -3 shows its
// SysName. Empty for a code the kind never gets.
std::wstring StatusText(int code, const TSummaryData& result);

}  // namespace nalo
