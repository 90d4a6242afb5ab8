#pragma once
// Original name of an installed driver INF (oemNN.inf was copied from which file).
#include <windows.h>
#include <setupapi.h>

#include <string>

namespace nalo {

// The two setup calls, replaceable so the logic can be driven with recorded answers.
struct SetupInfApi {
  BOOL(WINAPI* getInfInformation)(LPCVOID, DWORD, PSP_INF_INFORMATION, DWORD, PDWORD) = nullptr;
  BOOL(WINAPI* queryOriginalFileInformation)(PSP_INF_INFORMATION, UINT, PSP_ALTPLATFORM_INFO,
                                             PSP_ORIGINAL_FILE_INFO_W) = nullptr;
};

// setupapi's own functions.
const SetupInfApi& SystemSetupInfApi();

// True and the original INF file name (at most 260 characters) of the file at infPath;
// false and an empty name on any failure.
[[nodiscard]] bool GetOriginalInfName(const std::wstring& infPath, std::wstring& originalName);
[[nodiscard]] bool GetOriginalInfName(const SetupInfApi& api, const std::wstring& infPath, std::wstring& originalName);

}  // namespace nalo
