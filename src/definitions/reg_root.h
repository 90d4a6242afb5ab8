#pragma once
// Registry roots as the definition file names them ("HKLM", ...), kept portable; the
// Windows side turns them into root key handles (reg_root_win.h).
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

}  // namespace nalo
