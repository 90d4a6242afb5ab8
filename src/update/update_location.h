#pragma once
// Where the definition update is fetched from: the update server's base address (a setting
// of the machine) followed by the location of Data.xml. Portable.
#include <string>
#include <string_view>

namespace nalo {

inline constexpr wchar_t kUpdatePathNormal[] = L"/software/ZerArez/2.0/Data.xml";
inline constexpr wchar_t kUpdatePathTest[] = L"/software/ZerArez/2.0/Test/Data.xml";

// HKEY_LOCAL_MACHINE key and value that name the update server, e.g. "http://updates.example.com".
inline constexpr wchar_t kUpdateServerKey[] = L"SOFTWARE\\Nalowerk\\NALO-ZerArez\\2.0";
inline constexpr wchar_t kUpdateServerValue[] = L"UpdateServer";

// True for an "http://" or "https://" address (scheme in any case) with a host part.
bool IsUsableUpdateServer(std::wstring_view serverAddress);

// The address of Data.xml on the server: serverAddress without trailing "/" followed by the
// normal or the test path. Empty when serverAddress is not usable.
std::wstring DefinitionUpdateUrl(std::wstring_view serverAddress, bool testServer);

}  // namespace nalo
