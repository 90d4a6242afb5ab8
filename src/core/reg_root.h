#pragma once
// Registry roots by name ("HKLM", "HKEY_LOCAL_MACHINE", ...), kept portable; the Windows side
// turns them into root key handles (platform/registry_roots.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace nalo {

enum class RegRoot : uint8_t { None, ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData, PerformanceData };

// "HKCR", "HKCU", "HKLM", "HKUS", "HKCC", "HKDD", "HKPD" in any case; long names are not
// accepted. True and the root; false and RegRoot::None otherwise.
[[nodiscard]] bool ParseRegRoot(std::wstring_view text, RegRoot& root);
// The short upper-case name ("HKLM"); empty for RegRoot::None.
std::wstring RegRootShortName(RegRoot root);
// The long name ("HKEY_LOCAL_MACHINE"); empty for RegRoot::None.
std::wstring RegRootLongName(RegRoot root);

}  // namespace nalo
