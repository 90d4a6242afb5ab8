#pragma once
// The keys of the analysis file: the checksum's key text and the advanced data's pass
// phrase. Built-in defaults that a machine may override (Windows: values below
// HKEY_LOCAL_MACHINE\SOFTWARE\Nalowerk\NALO-ZerArez\2.0, analysis_keys_win.h).
#include <string>

namespace nalo {

inline constexpr wchar_t kDefaultChecksumKey[] = L"?mOLTr_Garven&QUIbark%7359~";
inline constexpr wchar_t kDefaultAdvancedDataKey[] = L"{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}";

inline constexpr wchar_t kAnalysisKeysRegPath[] = L"SOFTWARE\\Nalowerk\\NALO-ZerArez\\2.0";
inline constexpr wchar_t kChecksumKeyValue[] = L"ChecksumKey";
inline constexpr wchar_t kAdvancedDataKeyValue[] = L"AdvancedDataKey";

struct TAnalysisFileKeys {
  std::wstring checksumKey = kDefaultChecksumKey;
  std::wstring advancedDataKey = kDefaultAdvancedDataKey;
};

}  // namespace nalo
